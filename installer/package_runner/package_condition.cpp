// A small recursive-descent reader of installer conditions: OR/XOR, AND, NOT, comparisons,
// values; every value is a text, compared as integers when both sides are integers.
#include "installer/package_runner/package_condition.h"

#include <cctype>
#include <optional>
#include <stdexcept>

namespace quenby::runner {

namespace {

// An operand of a condition. It stays a text, and the operator decides how to read it, so a
// property and a literal are treated alike.
struct Value {
    std::string text;
    bool isInteger() const {
        if (text.empty()) {
            return false;
        }
        std::size_t i = text.front() == '-' ? 1 : 0;
        if (i == text.size()) {
            return false;
        }
        for (; i < text.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                return false;
            }
        }
        // At most 11 characters count as an integer, which "-2147483648" just fills, so
        // std::stoll() in Compare() cannot overflow. A longer row of digits is compared as text.
        return text.size() < 12;
    }
    // Just the empty text and "0" are false; "00" is true.
    bool truth() const { return !text.empty() && text != "0"; }
};

// Reads a condition in one pass, each level calling the one that binds tighter: Or(), And(),
// Not(), Comparison(), Term(). pos_ is the shared place in the text, and a syntax error leaves by
// exception. The text and the properties are referred to, not copied, and must outlive the reader.
class Reader {
public:
    Reader(std::string_view text, const PropertyMap& properties) : text_(text), properties_(properties) {}

    bool Parse() {
        const bool result = Or();
        Blanks();
        // Text left over means the condition was not understood, as in "A = 1 B", and a result for
        // its first half would mislead.
        if (pos_ != text_.size()) {
            throw std::runtime_error("trailing text");
        }
        return result;
    }

private:
    void Blanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            ++pos_;
        }
    }

    // A keyword (NOT, AND, OR, XOR) as a whole word, without regard to case.
    bool Keyword(std::string_view word) {
        Blanks();
        if (text_.size() - pos_ < word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Just the condition's side is folded, so `word` must be given in upper case.
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i]) {
                return false;
            }
        }
        const std::size_t end = pos_ + word.size();
        // Without this test a name such as ORDER would be read as OR followed by DER.
        if (end < text_.size() &&
            (std::isalnum(static_cast<unsigned char>(text_[end])) || text_[end] == '_')) {
            return false;
        }
        // The place moves on a full match alone, so after a failed OR the same text can be tried
        // as XOR.
        pos_ = end;
        return true;
    }

    // OR and XOR bind equally and are taken from left to right: "1 OR 1 XOR 1" is (1 OR 1) XOR 1,
    // which is false.
    bool Or() {
        bool value = And();
        while (true) {
            if (Keyword("OR")) {
                // The right side is read before it is combined. Inside the || it would be skipped
                // after a true left side, and its text would remain unread.
                const bool right = And();
                value = value || right;
            } else if (Keyword("XOR")) {
                const bool right = And();
                value = value != right;
            } else {
                return value;
            }
        }
    }

    bool And() {
        bool value = Not();
        while (Keyword("AND")) {
            const bool right = Not();
            value = value && right;
        }
        return value;
    }

    bool Not() {
        if (Keyword("NOT")) {
            // NOT takes in a whole comparison: "NOT A = 1" means NOT (A = 1).
            return !Not();
        }
        return Comparison();
    }

    bool Comparison() {
        Blanks();
        // A group in parentheses is a truth value of its own and not an operand, so "(A) = 1" ends
        // as trailing text.
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            const bool value = Or();
            Blanks();
            if (pos_ >= text_.size() || text_[pos_] != ')') {
                throw std::runtime_error("missing )");
            }
            ++pos_;
            return value;
        }
        const Value left = Term();
        Blanks();
        // The two-character operators come first. Otherwise "<=" would match "<", and Term() would
        // fail on the "=" left behind.
        static constexpr std::string_view kOperators[] = {"<>", "<=", ">=", "~=", "=", "<", ">"};
        for (std::string_view op : kOperators) {
            if (text_.substr(pos_, op.size()) == op) {
                pos_ += op.size();
                return Compare(left, op, Term());
            }
        }
        return left.truth();
    }

    static bool Compare(const Value& left, std::string_view op, const Value& right) {
        int order = 0;
        // Numbers go by value: "10" is greater than "9" here, though smaller as text, and "05"
        // equals "5".
        if (left.isInteger() && right.isInteger()) {
            const long long a = std::stoll(left.text);
            const long long b = std::stoll(right.text);
            order = a < b ? -1 : a > b ? 1 : 0;
        } else if (op == "~=") {
            // The 1 means no more than "different", which is enough because "~=" is the single
            // operator that gets here.
            order = Fold(left.text) == Fold(right.text) ? 0 : 1;
        } else {
            order = left.text.compare(right.text);
            order = order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        if (op == "=" || op == "~=")
            return order == 0;
        if (op == "<>")
            return order != 0;
        if (op == "<")
            return order < 0;
        if (op == ">")
            return order > 0;
        if (op == "<=")
            return order <= 0;
        return order >= 0;
    }

    static std::string Fold(std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }

    Value Term() {
        Blanks();
        if (pos_ >= text_.size()) {
            throw std::runtime_error("missing value");
        }
        const char c = text_[pos_];
        if (c == '"') {
            const std::size_t close = text_.find('"', pos_ + 1);
            if (close == std::string_view::npos) {
                throw std::runtime_error("unclosed text");
            }
            // A quoted text has no escapes and ends at the next quote; its content is not looked
            // up as a property.
            Value value{std::string(text_.substr(pos_ + 1, close - pos_ - 1))};
            pos_ = close + 1;
            return value;
        }
        const std::size_t start = pos_;
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            ++pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                ++pos_;
            }
            return Value{std::string(text_.substr(start, pos_ - start))};
        }
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '_' || text_[pos_] == '.')) {
            ++pos_;
        }
        // Nothing was consumed, so the character can start no value.
        if (pos_ == start) {
            throw std::runtime_error("unexpected character");
        }
        const auto it = properties_.find(text_.substr(start, pos_ - start));
        // An unset property reads as the empty text, which is false when it stands alone.
        return Value{it != properties_.end() ? it->second : std::string()};
    }

    std::string_view text_;
    const PropertyMap& properties_;
    std::size_t pos_ = 0;
};

}  // namespace

bool EvaluateCondition(std::string_view condition, const PropertyMap& properties, bool* valid) {
    if (valid != nullptr) {
        *valid = true;
    }
    std::size_t first = condition.find_first_not_of(" \t\r\n");
    // A blank condition is answered here, since Term() would reject it as a missing value.
    if (first == std::string_view::npos) {
        return true;
    }
    try {
        return Reader(condition, properties).Parse();
    } catch (const std::exception&) {
        if (valid != nullptr) {
            *valid = false;
        }
        return false;
    }
}

// Copies the text piece by piece and puts values straight into the output, so brackets inside a
// property's value are not expanded in turn. With A set to 1, "x[A]y" becomes "x1y".
std::string FormatText(std::string_view text, const PropertyMap& properties) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('[', pos);
        const std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
        // Without another complete pair of brackets the rest is copied as it is, a lone "["
        // included.
        if (close == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        if (inner == "~") {
        } else if (inner.size() == 2 && inner.front() == '\\') {
            out += inner[1];
        } else if (!inner.empty() && inner.find('[') == std::string_view::npos) {
            const auto it = properties.find(inner);
            if (it != properties.end()) {
                out += it->second;
            }
        } else {
            // A bracket within a bracket is kept whole: "[a[b]" comes out unchanged, and its "[b]"
            // is not replaced.
            out.append(text.substr(open, close - open + 1));
        }
        pos = close + 1;
    }
    return out;
}

}  // namespace quenby::runner
