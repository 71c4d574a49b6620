# The generated header build_config.h: the version record's values (the file version is the
# project version, written once above) and the settings a distributor chooses at configure
# time. Nothing of it is read from the environment when the program runs.

set(MORVELAN_CONTACT_ADDRESS "kontakt@morvelan.invalid"
    CACHE STRING "E-mail address the about box's mail link writes to")
set(MORVELAN_HOMEPAGE_URL "http://www.morvelan.invalid"
    CACHE STRING "Web site of the about box's links, without a trailing slash")
set(MORVELAN_UPDATE_BASE_URL ""
    CACHE STRING "Folder on the update server that holds the version file and the program")
set(MORVELAN_UPDATE_PUBLIC_KEY ""
    CACHE STRING "minisign public key (base64, the second line of the .pub file) for updates")

# The links append to the home page address, so a trailing slash would double.
string(REGEX REPLACE "/+$" "" morvelan_homepage_url "${MORVELAN_HOMEPAGE_URL}")

# Writes a value as the inside of a C++ string literal.
function(morvelan_c_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

morvelan_c_string(MORVELAN_C_FILE_VERSION "${PROJECT_VERSION}")
morvelan_c_string(MORVELAN_C_CONTACT_ADDRESS "${MORVELAN_CONTACT_ADDRESS}")
morvelan_c_string(MORVELAN_C_HOMEPAGE_URL "${morvelan_homepage_url}")
morvelan_c_string(MORVELAN_C_UPDATE_BASE_URL "${MORVELAN_UPDATE_BASE_URL}")
morvelan_c_string(MORVELAN_C_UPDATE_PUBLIC_KEY "${MORVELAN_UPDATE_PUBLIC_KEY}")

set(MORVELAN_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/src/platform/build_config.h.in"
               "${MORVELAN_GENERATED_DIR}/build_config.h" @ONLY)

add_library(build_config INTERFACE)
target_include_directories(build_config INTERFACE "${MORVELAN_GENERATED_DIR}")
