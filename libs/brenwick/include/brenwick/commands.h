#pragma once
// Commands of the engine: plain commands, UI commands and their optional extra interfaces.

#include "brenwick/parameters.h"
#include "brenwick/unknown.h"

#include <wx/bmpbndl.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ITarvoCommand : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoCommand";
    // Unique name ending in ".command".
    virtual HRESULT getName(wxString& name) = 0;
    // Appends the declared parameters as new objects the caller owns; always S_OK. Callers take
    // them with TarvoParameterList::declare.
    virtual HRESULT getParameters(std::vector<CTarvoParameterBase*>& parameters) = 0;

protected:
    ~ITarvoCommand() = default;
};

// The parameters a command declares, for the caller to set and run the command with. The list owns
// them and deletes them with itself, on every way out (an exception included). Header-only, so code
// that talks to the engine through its headers alone can use it.
class TarvoParameterList {
public:
    using Items = std::vector<std::unique_ptr<CTarvoParameterBase>>;

    // Yields the parameters as borrowed pointers, in order.
    class const_iterator {
    public:
        explicit const_iterator(Items::const_iterator at) : at_(at) {}
        CTarvoParameterBase* operator*() const { return at_->get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        Items::const_iterator at_;
    };

    // Appends the command's declared parameters; the command's answer, E_POINTER without one.
    HRESULT declare(ITarvoCommand* command) {
        if (!command)
            return E_POINTER;
        std::vector<CTarvoParameterBase*> declared;
        const HRESULT answer = command->getParameters(declared);  // throws nothing
        items_.reserve(items_.size() + declared.size());
        for (CTarvoParameterBase* parameter : declared)
            items_.emplace_back(parameter);
        return answer;
    }
    // Takes ownership.
    void append(std::unique_ptr<CTarvoParameterBase> parameter) { items_.push_back(std::move(parameter)); }

    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    // Borrowed.
    CTarvoParameterBase* operator[](size_t index) const { return items_[index].get(); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    // The parameters, borrowed and in order; valid while the list holds them.
    std::vector<CTarvoParameterBase*> borrowed() const {
        std::vector<CTarvoParameterBase*> pointers;
        pointers.reserve(items_.size());
        for (const auto& parameter : items_)
            pointers.push_back(parameter.get());
        return pointers;
    }
    // The parameters as an engine session's execute takes them, borrowed and in order; valid while
    // the list holds them.
    std::vector<TarvoParameter*> arguments() const {
        std::vector<TarvoParameter*> pointers;
        pointers.reserve(items_.size());
        for (const auto& parameter : items_)
            pointers.push_back(parameter.get());
        return pointers;
    }

private:
    Items items_;
};

class ITarvoUiCommand : public ITarvoCommand {
public:
    static constexpr const char* iid = "Tarvo.ITarvoUiCommand";
    virtual HRESULT getMenuText(wxString& text) = 0;
    virtual HRESULT getHint(wxString& text) = 0;
    virtual HRESULT getCategory(wxString& category) = 0;
    // Kinds 0-1 small (normal, grey), 2-3 large; an empty bundle means none.
    virtual wxBitmapBundle getIcon(int kind) = 0;
    // S_OK yes, S_FALSE no.
    virtual HRESULT isEnabled() = 0;
    virtual HRESULT isChecked() = 0;

protected:
    ~ITarvoUiCommand() = default;
};

class ITarvoShortcutProvider : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoShortcutProvider";
    // ((Alt 4 | Shift 2 | Ctrl 1) << 16) | virtual-key code.
    virtual HRESULT getShortcut(uint32_t* packed) = 0;

protected:
    ~ITarvoShortcutProvider() = default;
};

class ITarvoTextDrivenUiCommand : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoTextDrivenUiCommand";
    virtual HRESULT getText(wxString& text) = 0;
    virtual HRESULT getTextForContext(ITarvoUnknown* context, wxString& text) = 0;

protected:
    ~ITarvoTextDrivenUiCommand() = default;
};

class ITarvoOptionDrivenUiCommand : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoOptionDrivenUiCommand";
    virtual HRESULT getCurrentOption(wxString& text, int32_t* value) = 0;
    virtual HRESULT getCurrentOptionForContext(ITarvoUnknown* context, wxString& text, int32_t* value) = 0;
    virtual HRESULT getOptionCount(uint32_t* count) = 0;
    virtual HRESULT getOption(uint32_t index, wxString& text, int32_t* value) = 0;

protected:
    ~ITarvoOptionDrivenUiCommand() = default;
};
