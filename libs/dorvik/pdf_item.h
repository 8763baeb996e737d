#pragma once

// PDF objects as the reader hands them out. Text is kept as the bytes of the input (names with
// their #xx escapes resolved, strings with their escapes resolved); callers decide the encoding.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Type codes that callers switch on. 0 to 2 are kept free for references and streams, which this
// reader does not build.
enum PdfItemType : int {
    PDF_DICTIONARY = 3,
    PDF_ARRAY = 4,
    PDF_NULL = 5,
    PDF_BOOLEAN = 6,
    PDF_NUMERIC = 7,
    PDF_STRING = 8,
    PDF_NAMED = 9,
    PDF_KEYWORD = 10,
};

// Where an object or a syntax error starts in the input: 1-based line and column (in bytes) and
// the 0-based byte offset.
struct PdfPosition {
    int line = 1;
    int column = 1;
    size_t offset = 0;
};

class CPdfItem {
public:
    explicit CPdfItem(PdfPosition position) : position_(position) {}
    virtual ~CPdfItem() = default;
    CPdfItem(const CPdfItem&) = delete;
    CPdfItem& operator=(const CPdfItem&) = delete;

    virtual int GetType() const = 0;
    const PdfPosition& GetPosition() const { return position_; }

private:
    PdfPosition position_;
};

class CPdfNull : public CPdfItem {
public:
    using CPdfItem::CPdfItem;
    int GetType() const override { return PDF_NULL; }
};

class CPdfBoolean : public CPdfItem {
public:
    CPdfBoolean(PdfPosition position, bool value) : CPdfItem(position), value_(value ? 1 : 0) {}
    int GetType() const override { return PDF_BOOLEAN; }
    // 1 for true, 0 for false.
    int GetValue() const { return value_; }

private:
    int value_;
};

class CPdfNumber : public CPdfItem {
public:
    CPdfNumber(PdfPosition position, double value, bool integer)
        : CPdfItem(position), value_(value), integer_(integer) {}
    int GetType() const override { return PDF_NUMERIC; }
    double GetValue() const { return value_; }
    // True when written without a decimal point.
    bool IsInteger() const { return integer_; }

private:
    double value_;
    bool integer_;
};

class CPdfString : public CPdfItem {
public:
    CPdfString(PdfPosition position, std::string bytes, bool hex)
        : CPdfItem(position), bytes_(std::move(bytes)), hex_(hex) {}
    int GetType() const override { return PDF_STRING; }
    const std::string& GetText() const { return bytes_; }
    // True when written in hexadecimal form (<...>).
    bool IsHex() const { return hex_; }

private:
    std::string bytes_;
    bool hex_;
};

// A name, without its slash.
class CPdfNamedObject : public CPdfItem {
public:
    CPdfNamedObject(PdfPosition position, std::string name) : CPdfItem(position), name_(std::move(name)) {}
    int GetType() const override { return PDF_NAMED; }
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

// A bare word that is neither a number nor true, false or null.
class CPdfKeyword : public CPdfItem {
public:
    CPdfKeyword(PdfPosition position, std::string text) : CPdfItem(position), text_(std::move(text)) {}
    int GetType() const override { return PDF_KEYWORD; }
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

class CPdfArray : public CPdfItem {
public:
    using CPdfItem::CPdfItem;
    int GetType() const override { return PDF_ARRAY; }

    size_t GetCount() const { return items_.size(); }
    const CPdfItem* GetAt(size_t index) const {
        return index < items_.size() ? items_[index].get() : nullptr;
    }
    // Takes ownership.
    void Append(std::unique_ptr<CPdfItem> item) { items_.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<CPdfItem>> items_;
};

class CPdfDictionary : public CPdfItem {
public:
    using Entry = std::pair<std::string, std::unique_ptr<CPdfItem>>;
    using CPdfItem::CPdfItem;
    int GetType() const override { return PDF_DICTIONARY; }

    size_t GetCount() const { return entries_.size(); }
    const std::string& GetKeyAt(size_t index) const { return entries_.at(index).first; }
    const CPdfItem* GetValueAt(size_t index) const { return entries_.at(index).second.get(); }
    // The value of the first entry whose key equals the given one exactly, or null. Duplicate keys
    // are kept in input order, so the first one written wins.
    const CPdfItem* Find(std::string_view key) const;
    // Takes ownership of the value.
    void Add(std::string key, std::unique_ptr<CPdfItem> value) {
        entries_.emplace_back(std::move(key), std::move(value));
    }

private:
    std::vector<Entry> entries_;
};
