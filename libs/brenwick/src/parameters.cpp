// The engine's typed parameters.
#include "brenwick/parameters.h"

#include "brenwick_internal.h"

#include "platform/base/utf16.h"

#include <algorithm>

// Keeps typed engine parameters behind one common base, which carries the marker, name, type tag,
// size and value. Constructors load a default, the setters store an accepted value and mark the
// parameter as set, and reset undoes both. Integers, booleans and enum values sit directly in the
// value field. Doubles, strings and arrays live in members of their own that value.p points at, so
// those classes have copy constructors that aim the pointer at the new object. A refused value
// leaves the earlier one in place and is reported through the base. clone returns a heap copy that
// the caller must delete.
CTarvoParameterBase::CTarvoParameterBase(uint32_t t, std::string n, bool required) : required_(required) {
    marker = tarvo::engine::param::kEngineMarker;
    name = std::move(n);
    type = t;
}

CTarvoParameterBase::~CTarvoParameterBase() = default;

// Scripts report these lines through the tracer; a parameter without a name says nothing.
void CTarvoParameterBase::reportRejected(const wxString& message) const {
    if (name.empty())
        return;
    // At most 259 characters of the message reach the trace; anything longer is cut.
    brenwick::Trace(3, message.Left(259));
}

CTarvoIntegerParameter::CTarvoIntegerParameter(std::string n, int32_t def, int32_t min, int32_t max,
                                               bool required)
    : CTarvoParameterBase(tarvo::engine::param::kInteger, std::move(n), required),
      def_(def),
      min_(min),
      max_(max) {
    size = sizeof(int32_t);
    // The default is stored without a range check, so it may lie outside min and max.
    value.i = def;
}

CTarvoParameterBase* CTarvoIntegerParameter::clone() const {
    return new CTarvoIntegerParameter(*this);
}

void CTarvoIntegerParameter::reset() {
    value.i = def_;
    clearSet();
}

bool CTarvoIntegerParameter::setValue(int32_t v) {
    // Both ends belong to the range: with 0 and 10, the value 10 is stored and 11 is refused. A
    // refusal returns before the value or the set mark is touched.
    if (v < min_ || v > max_) {
        reportRejected(wxString::Format("%s parameter must be [%d, %d]. Current value id %d",
                                        wxString::FromUTF8(name), min_, max_, v));
        return false;
    }
    value.i = v;
    markSet();
    return true;
}

CTarvoDoubleParameter::CTarvoDoubleParameter(std::string n, double def, double min, double max, bool required)
    : CTarvoParameterBase(tarvo::engine::param::kDouble, std::move(n), required),
      value_(def),
      def_(def),
      min_(min),
      max_(max) {
    size = sizeof(double);
    // The value field holds the address of value_, so later writes to value_ show through it
    // without another assignment.
    value.p = &value_;
}

CTarvoDoubleParameter::CTarvoDoubleParameter(const CTarvoDoubleParameter& other)
    : CTarvoParameterBase(other), value_(other.value_), def_(other.def_), min_(other.min_), max_(other.max_) {
    // The copy must point at its own value_; the source's address would dangle once the source is
    // destroyed.
    value.p = &value_;
}

CTarvoParameterBase* CTarvoDoubleParameter::clone() const {
    return new CTarvoDoubleParameter(*this);
}

void CTarvoDoubleParameter::reset() {
    value_ = def_;
    clearSet();
}

bool CTarvoDoubleParameter::setValue(double v) {
    // Written as a negated "inside" test so that NaN is refused: it fails both comparisons,
    // whereas "v < min_ || v > max_" would let it through.
    if (!(v >= min_ && v <= max_)) {
        reportRejected(wxString::Format("%s parameter must be [%f, %f]. Current value id %f",
                                        wxString::FromUTF8(name), min_, max_, v));
        return false;
    }
    value_ = v;
    markSet();
    return true;
}

CTarvoStringParameter::CTarvoStringParameter(std::string n, wxString def, bool required)
    : CTarvoStringParameter(tarvo::engine::param::kString, std::move(n), std::move(def), required) {}

// text_ copies def and def_ then takes it by move, which relies on text_ being declared before
// def_ in the class.
CTarvoStringParameter::CTarvoStringParameter(uint32_t t, std::string n, wxString def, bool required)
    : CTarvoParameterBase(t, std::move(n), required), text_(def), def_(std::move(def)) {
    sync();
}

CTarvoStringParameter::CTarvoStringParameter(const CTarvoStringParameter& other)
    : CTarvoParameterBase(other), text_(other.text_), def_(other.def_) {
    sync();
}

// Must run after every change to text_: it rebuilds the UTF-16 copy, and the old buffer's address
// may no longer be valid.
void CTarvoStringParameter::sync() {
    utf16_ = platform::Utf8ToUtf16(text_.utf8_string());
    value.p = utf16_.c_str();
    // Size is in bytes and includes the terminating zero: "abc" gives (3 + 1) * 2 = 8, an empty
    // text gives 2.
    size = static_cast<uint32_t>((utf16_.size() + 1) * sizeof(char16_t));
}

CTarvoParameterBase* CTarvoStringParameter::clone() const {
    return new CTarvoStringParameter(*this);
}

void CTarvoStringParameter::reset() {
    text_ = def_;
    sync();
    clearSet();
}

bool CTarvoStringParameter::setValue(const wxString& v) {
    text_ = v;
    sync();
    markSet();
    return true;
}

CTarvoStringTempParameter::CTarvoStringTempParameter(std::string n, wxString def, bool required)
    : CTarvoStringParameter(tarvo::engine::param::kStringTemp, std::move(n), std::move(def), required) {}

// Without this override the inherited clone would build a plain CTarvoStringParameter.
CTarvoParameterBase* CTarvoStringTempParameter::clone() const {
    return new CTarvoStringTempParameter(*this);
}

CTarvoBooleanParameter::CTarvoBooleanParameter(std::string n, bool def, bool required)
    : CTarvoParameterBase(tarvo::engine::param::kBoolean, std::move(n), required), def_(def) {
    size = sizeof(int32_t);
    value.i = def ? 1 : 0;
}

CTarvoParameterBase* CTarvoBooleanParameter::clone() const {
    return new CTarvoBooleanParameter(*this);
}

void CTarvoBooleanParameter::reset() {
    value.i = def_ ? 1 : 0;
    clearSet();
}

bool CTarvoBooleanParameter::setValue(bool v) {
    // Stored as exactly 1 or 0 in the integer field, matching the four-byte size set in the
    // constructor.
    value.i = v ? 1 : 0;
    markSet();
    return true;
}

CTarvoDwordParameter::CTarvoDwordParameter(std::string n, uint32_t def, uint32_t min, uint32_t max,
                                           bool required)
    : CTarvoParameterBase(tarvo::engine::param::kDword, std::move(n), required),
      def_(def),
      min_(min),
      max_(max) {
    size = sizeof(uint32_t);
    value.u = def;
}

CTarvoParameterBase* CTarvoDwordParameter::clone() const {
    return new CTarvoDwordParameter(*this);
}

void CTarvoDwordParameter::reset() {
    value.u = def_;
    clearSet();
}

bool CTarvoDwordParameter::setValue(uint32_t v) {
    if (v < min_ || v > max_) {
        reportRejected(wxString::Format("%s parameter must be [%u, %u]. Current value id %u",
                                        wxString::FromUTF8(name), min_, max_, v));
        return false;
    }
    value.u = v;
    markSet();
    return true;
}

CTarvoEnumParameter::CTarvoEnumParameter(std::string n, Names names, int32_t def, bool acceptAny,
                                         bool required)
    : CTarvoParameterBase(tarvo::engine::param::kEnum, std::move(n), required),
      names_(std::move(names)),
      def_(def),
      acceptAny_(acceptAny) {
    size = sizeof(int32_t);
    value.i = def;
}

CTarvoParameterBase* CTarvoEnumParameter::clone() const {
    return new CTarvoEnumParameter(*this);
}

void CTarvoEnumParameter::reset() {
    value.i = def_;
    clearSet();
}

bool CTarvoEnumParameter::setValue(int32_t v) {
    // A linear search by number; names that share a number all count as known. With acceptAny_ a
    // number outside the list is stored too.
    bool known = std::any_of(names_.begin(), names_.end(), [&](const auto& e) { return e.second == v; });
    if (!known && !acceptAny_) {
        reportRejected(wxString::Format("%s parameter has not %d", wxString::FromUTF8(name), v));
        return false;
    }
    value.i = v;
    markSet();
    return true;
}

// Compares names without regard to case, and the first match in list order wins. acceptAny_ plays
// no part here, since an unknown name has no number to store. An empty name fails without a
// report.
bool CTarvoEnumParameter::setValueByName(const std::string& n) {
    for (const auto& [text, v] : names_) {
        if (wxString(text).IsSameAs(wxString(n), false)) {
            value.i = v;
            markSet();
            return true;
        }
    }
    if (!n.empty())
        reportRejected(
            wxString::Format("%s parameter has not %s", wxString::FromUTF8(name), wxString::FromUTF8(n)));
    return false;
}

CTarvoArrayParameter::CTarvoArrayParameter(std::string n, bool required)
    : CTarvoArrayParameter(tarvo::engine::param::kArray, std::move(n), required) {}

CTarvoArrayParameter::CTarvoArrayParameter(uint32_t t, std::string n, bool required)
    : CTarvoParameterBase(t, std::move(n), required) {
    // Points at the vector object, not at its elements, so the address stays valid when an append
    // makes the vector reallocate.
    value.p = &elements_;
}

CTarvoArrayParameter::CTarvoArrayParameter(const CTarvoArrayParameter& other) : CTarvoParameterBase(other) {
    // Each element is cloned through its virtual method, keeping its own type; sharing the
    // pointers would make both arrays delete the same elements.
    for (const CTarvoParameterBase* e : other.elements_)
        elements_.push_back(e->clone());
    value.p = &elements_;
}

CTarvoArrayParameter::~CTarvoArrayParameter() {
    for (CTarvoParameterBase* e : elements_)
        delete e;
}

CTarvoParameterBase* CTarvoArrayParameter::clone() const {
    return new CTarvoArrayParameter(*this);
}

// There is no default content to return to: the elements are deleted, so pointers to them held
// elsewhere become invalid.
void CTarvoArrayParameter::reset() {
    for (CTarvoParameterBase* e : elements_)
        delete e;
    elements_.clear();
    size = 0;
    clearSet();
}

// Takes ownership: the element must come from new and be appended only once, because reset and the
// destructor delete each entry. A null changes nothing, not even the set mark.
void CTarvoArrayParameter::append(CTarvoParameterBase* element) {
    if (!element)
        return;
    elements_.push_back(element);
    // Here size counts elements, not bytes: after three appends it is 3.
    size = static_cast<uint32_t>(elements_.size());
    markSet();
}

CTarvoListParameter::CTarvoListParameter(std::string n, bool required)
    : CTarvoArrayParameter(tarvo::engine::param::kList, std::move(n), required) {}

CTarvoParameterBase* CTarvoListParameter::clone() const {
    return new CTarvoListParameter(*this);
}
