#pragma once
// Typed parameters of engine commands. A plain TarvoParameter is a record the program fills
// (remote commands, toolbar fields, help topics); CTarvoParameterBase and its family are the
// engine's declared parameters, which the caller of getParameters owns.

#include "brenwick/export.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::engine::param {
constexpr uint32_t kInteger = 3;
constexpr uint32_t kDouble = 4;
constexpr uint32_t kString = 8;
constexpr uint32_t kBoolean = 11;
constexpr uint32_t kDword = 19;
constexpr uint32_t kStringTemp = 20;
constexpr uint32_t kBlob = 37;
constexpr uint32_t kEnum = 4096;
constexpr uint32_t kArray = 8192;
constexpr uint32_t kList = 12288;
// Marker that engine parameter objects carry, telling them from plain records without RTTI.
constexpr int32_t kEngineMarker = 0x4D525042;
}  // namespace tarvo::engine::param

class BRENWICK_API TarvoParameter {
public:
    union Value {
        int32_t i;
        uint32_t u;
        const void* p;  // type 8: NUL-terminated UTF-16 text; type 37: bytes
    };

    TarvoParameter() { value.p = nullptr; }
    TarvoParameter(uint32_t t, uint32_t s) : type(t), size(s) { value.p = nullptr; }
    TarvoParameter(const TarvoParameter&) = default;
    TarvoParameter& operator=(const TarvoParameter&) = default;
    virtual ~TarvoParameter() = default;

    int32_t marker = 0;  // set only by engine objects
    std::string name;
    uint32_t type = 0;
    uint32_t size = 0;  // byte size of what value holds or points at
    Value value;
};
static_assert(sizeof(TarvoParameter) == 64);

class BRENWICK_API CTarvoParameterBase : public TarvoParameter {
public:
    CTarvoParameterBase(uint32_t type, std::string name, bool required);
    ~CTarvoParameterBase() override;

    const std::string& getName() const { return name; }
    uint32_t getType() const { return type; }
    bool isSet() const { return set_; }
    bool isRequired() const { return required_; }
    // A new copy the caller owns.
    virtual CTarvoParameterBase* clone() const = 0;
    // Back to the declared default, not set.
    virtual void reset() = 0;

protected:
    CTarvoParameterBase(const CTarvoParameterBase&) = default;
    void markSet() { set_ = true; }
    void clearSet() { set_ = false; }
    // Writes the message of a rejected value through the trace sink (at most 259 characters).
    void reportRejected(const wxString& message) const;

private:
    bool required_ = false;
    bool set_ = false;
};

class BRENWICK_API CTarvoIntegerParameter : public CTarvoParameterBase {
public:
    CTarvoIntegerParameter(std::string name, int32_t def, int32_t min, int32_t max, bool required = false);
    CTarvoParameterBase* clone() const override;
    void reset() override;
    bool setValue(int32_t v);  // false (and traced) outside min..max
    int32_t getValue() const { return value.i; }
    int32_t getMin() const { return min_; }
    int32_t getMax() const { return max_; }

private:
    int32_t def_, min_, max_;
};

class BRENWICK_API CTarvoDoubleParameter : public CTarvoParameterBase {
public:
    CTarvoDoubleParameter(std::string name, double def, double min, double max, bool required = false);
    CTarvoDoubleParameter(const CTarvoDoubleParameter& other);
    CTarvoParameterBase* clone() const override;
    void reset() override;
    bool setValue(double v);
    double getValue() const { return value_; }

private:
    double value_, def_, min_, max_;
};

class BRENWICK_API CTarvoStringParameter : public CTarvoParameterBase {
public:
    explicit CTarvoStringParameter(std::string name, wxString def = wxString(), bool required = false);
    CTarvoStringParameter(const CTarvoStringParameter& other);
    CTarvoParameterBase* clone() const override;
    void reset() override;
    bool setValue(const wxString& v);
    const wxString& getValue() const { return text_; }

protected:
    CTarvoStringParameter(uint32_t type, std::string name, wxString def, bool required);

private:
    void sync();
    wxString text_, def_;
    std::u16string utf16_;  // what value.p points at
};

// Like the string parameter, for temporary folders and names.
class BRENWICK_API CTarvoStringTempParameter : public CTarvoStringParameter {
public:
    explicit CTarvoStringTempParameter(std::string name, wxString def = wxString(), bool required = false);
    CTarvoParameterBase* clone() const override;
};

class BRENWICK_API CTarvoBooleanParameter : public CTarvoParameterBase {
public:
    CTarvoBooleanParameter(std::string name, bool def, bool required = false);
    CTarvoParameterBase* clone() const override;
    void reset() override;
    bool setValue(bool v);
    bool getValue() const { return value.i != 0; }

private:
    bool def_;
};

class BRENWICK_API CTarvoDwordParameter : public CTarvoParameterBase {
public:
    CTarvoDwordParameter(std::string name, uint32_t def, uint32_t min, uint32_t max, bool required = false);
    CTarvoParameterBase* clone() const override;
    void reset() override;
    bool setValue(uint32_t v);
    uint32_t getValue() const { return value.u; }

private:
    uint32_t def_, min_, max_;
};

class BRENWICK_API CTarvoEnumParameter : public CTarvoParameterBase {
public:
    using Names = std::vector<std::pair<std::string, int32_t>>;
    // acceptAny: values outside the name table are taken too.
    CTarvoEnumParameter(std::string name, Names names, int32_t def, bool acceptAny, bool required = false);
    CTarvoParameterBase* clone() const override;
    void reset() override;
    bool setValue(int32_t v);
    // Case ignored.
    bool setValueByName(const std::string& n);
    int32_t getValue() const { return value.i; }
    const Names& getNames() const { return names_; }

private:
    Names names_;
    int32_t def_;
    bool acceptAny_;
};

// A list of element parameters that it owns.
class BRENWICK_API CTarvoArrayParameter : public CTarvoParameterBase {
public:
    explicit CTarvoArrayParameter(std::string name, bool required = false);
    ~CTarvoArrayParameter() override;
    CTarvoParameterBase* clone() const override;
    void reset() override;
    const std::vector<CTarvoParameterBase*>& getElements() const { return elements_; }
    // Takes ownership; marks the array set.
    void append(CTarvoParameterBase* element);

protected:
    CTarvoArrayParameter(uint32_t type, std::string name, bool required);
    CTarvoArrayParameter(const CTarvoArrayParameter& other);

private:
    std::vector<CTarvoParameterBase*> elements_;
};

// Like the array; its first element is the model.
class BRENWICK_API CTarvoListParameter : public CTarvoArrayParameter {
public:
    explicit CTarvoListParameter(std::string name, bool required = false);
    CTarvoParameterBase* clone() const override;
};
