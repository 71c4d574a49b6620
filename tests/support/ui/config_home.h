// Points $XDG_CONFIG_HOME at a fresh folder for one test, before the window is made, so that
// the window reads and writes its settings file there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "support/temp_dir.h"

class ConfigHome {
  public:
    ConfigHome() {
        if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
            previous_ = previous;
        }
        setenv("XDG_CONFIG_HOME", (dir.Path() + "config").c_str(), 1);
    }
    ~ConfigHome() {
        if (previous_) {
            setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    std::string File() const { return dir.Path() + "config/Morvelan.ini"; }
    void Store(const std::string& content) const {
        dir.MakeFolder("config");
        dir.Touch("config/Morvelan.ini", content);
    }
    std::string Stored() const { return dir.Read("config/Morvelan.ini"); }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "config")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TempDir dir;

  private:
    std::optional<std::string> previous_;
};
