// The name of the protocol file that every rename run with a protocol keeps in the folder
// of its files. The test run leaves a file of this name as it is; the name list leaves it
// out.
#pragma once

inline constexpr char ProtocolFileName[] = "Morvelan.KQ";
