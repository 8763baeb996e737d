#pragma once
// Sets the environment's language for the length of a test and puts the old one back.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace penvale::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(const char* lang) {
        for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~ScopedLanguage() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace penvale::test
