/*
 * Implements the non-template half of save values: record storage, class stacks, value comparison,
 * error text, and the process-wide table of record conversions. A record struct's conversions
 * enter that table through Add, and ToRecord, FromRecord and Check then use them to turn a struct
 * into named fields and back. Registration must therefore come before conversion. Failures gain a
 * prefix at each level they pass through, so the final message reads as a path to the bad value.
 */
#include "engine/serialize/value.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

namespace engine {

// Defined here because ValueDict holds Values, and a Value can itself hold a Record; the pointer
// breaks that cycle. The destructor and moves are defaulted below, where Data is complete, since
// unique_ptr needs that to delete it.
struct Record::Data {
  std::string typeName;
  ValueDict fields;
};

Record::Record() : data_(std::make_unique<Data>()) {}
Record::Record(std::string typeName, ValueDict fields)
    : data_(std::make_unique<Data>(Data{std::move(typeName), std::move(fields)})) {}
// Copying a moved-from record gives a fresh empty one, so the copy has storage again.
Record::Record(const Record& other) : data_(std::make_unique<Data>(other.data_ ? *other.data_ : Data{})) {}
Record::Record(Record&&) noexcept = default;
Record& Record::operator=(const Record& other) {
  // The copy is built before the old data is released, so a throwing copy leaves this record
  // unchanged, and assigning from a record nested in its own fields works.
  if (this != &other) data_ = std::make_unique<Data>(other.data_ ? *other.data_ : Data{});
  return *this;
}
Record& Record::operator=(Record&&) noexcept = default;
Record::~Record() = default;

const std::string& Record::TypeName() const {
  static const std::string kNone;
  return data_ ? data_->typeName : kNone;
}

const ValueDict& Record::Fields() const {
  static const ValueDict kNone;
  return data_ ? data_->fields : kNone;
}

ValueDict& Record::Fields() {
  // Writable access needs real storage, so a moved-from record becomes usable again here instead
  // of exposing the shared static.
  if (!data_) data_ = std::make_unique<Data>();
  return data_->fields;
}

bool Record::operator==(const Record& other) const {
  return TypeName() == other.TypeName() && Fields() == other.Fields();
}

TypeId TypeStack::Pop() {
  if (items_.empty()) throw std::out_of_range("TypeStack::Pop on an empty stack");
  TypeId top = std::move(items_.back());
  items_.pop_back();
  return top;
}

const TypeId& TypeStack::Peek() const {
  if (items_.empty()) throw std::out_of_range("TypeStack::Peek on an empty stack");
  return items_.back();
}

// Kinds are compared before contents: int 2 and double 2.0 are unequal. Type stacks compare by C++
// type, not by name.
bool Value::operator==(const Value& other) const { return storage_ == other.storage_; }

std::string_view KindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Int: return "int";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Double: return "double";
    case Value::Kind::String: return "string";
    case Value::Kind::Record: return "record";
    case Value::Kind::TypeStack: return "type stack";
    case Value::Kind::List: return "list";
  }
  return "unknown";
}

namespace serialize_detail {
void ThrowKindMismatch(Value::Kind expected, Value::Kind found) {
  throw SerializeError("expected " + std::string(KindName(expected)) + ", found " + std::string(KindName(found)));
}
// Nested lists stack their prefixes: a string at [2][0] read as an int gives "element 2: element
// 0: expected int, found string".
void ThrowInElement(std::size_t index, const SerializeError& inner) {
  throw SerializeError("element " + std::to_string(index) + ": " + inner.what());
}
}  // namespace serialize_detail

namespace {

struct RecordEntry {
  std::string name;
  std::type_index index;
  RecordRegistry::ToFields to;
  RecordRegistry::FromFields from;
};

// The two tables mirror each other, one name per type and one type per name. The transparent
// comparator lets a string_view be looked up without building a string.
struct RecordTables {
  std::map<std::string, RecordEntry, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> nameOf;
};

RecordTables& GetRecordTables() {
  static RecordTables tables;
  return tables;
}

const RecordEntry& EntryFor(std::type_index index) {
  RecordTables& t = GetRecordTables();
  auto it = t.nameOf.find(index);
  if (it == t.nameOf.end())
    throw SerializeError(std::string("type ") + index.name() + " is not registered as a record");
  return t.byName.at(it->second);
}

}  // namespace

void RecordRegistry::Add(std::string name, std::type_index index, ToFields to, FromFields from) {
  // Default and moved-from records report an empty name, so refusing it here keeps them from
  // matching a registered type.
  if (name.empty()) throw std::logic_error(std::string("RecordRegistry: empty name for ") + index.name());
  RecordTables& t = GetRecordTables();
  // Both conflict checks run before either table is written, so a refused registration changes
  // nothing. With A registered as "x", adding A as "y" fails here, and adding B as "x" fails at
  // the next check.
  if (auto it = t.nameOf.find(index); it != t.nameOf.end() && it->second != name)
    throw std::logic_error("RecordRegistry: " + std::string(index.name()) + " is already registered as \"" +
                           it->second + "\", not \"" + name + "\"");
  if (auto it = t.byName.find(name); it != t.byName.end() && it->second.index != index)
    throw std::logic_error("RecordRegistry: the name \"" + name + "\" is already taken by " + it->second.index.name());
  t.nameOf.insert_or_assign(index, name);
  t.byName.insert_or_assign(name, RecordEntry{name, index, std::move(to), std::move(from)});
}

bool RecordRegistry::IsRegistered(std::string_view name) {
  const RecordTables& t = GetRecordTables();
  return t.byName.find(name) != t.byName.end();
}

std::optional<std::string> RecordRegistry::NameOf(std::type_index index) {
  const RecordTables& t = GetRecordTables();
  auto it = t.nameOf.find(index);
  if (it == t.nameOf.end()) return std::nullopt;
  return it->second;
}

Record RecordRegistry::ToRecord(std::type_index index, const void* value) {
  const RecordEntry& e = EntryFor(index);
  return Record(e.name, e.to(value));
}

std::any RecordRegistry::FromRecord(std::type_index index, const Record& record) {
  const RecordEntry& e = EntryFor(index);
  // Checked before converting, because another type's fields might happen to convert.
  if (record.TypeName() != e.name)
    throw SerializeError("expected record \"" + e.name + "\", found record \"" + record.TypeName() + "\"");
  try {
    return e.from(record.Fields());
  } catch (const SerializeError& err) {
    // Only SerializeError gets the record prefix; other exceptions from the conversion pass
    // through unchanged.
    throw SerializeError("record \"" + e.name + "\": " + err.what());
  }
}

// Looks the type up by the record's own name, so the caller needs no C++ type, then runs the real
// conversion and discards the result. Conversions are user code, hence the handlers for every
// exception type.
std::optional<std::string> RecordRegistry::Check(const Record& record) {
  const RecordTables& t = GetRecordTables();
  auto it = t.byName.find(record.TypeName());
  if (it == t.byName.end()) return "unknown record type \"" + record.TypeName() + "\"";
  try {
    (void)it->second.from(record.Fields());
    return std::nullopt;
  } catch (const std::exception& err) {
    return "record \"" + record.TypeName() + "\": " + err.what();
  } catch (...) {
    return "record \"" + record.TypeName() + "\": its field conversion failed";
  }
}

}  // namespace engine
