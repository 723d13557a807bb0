// Saved fields: the wrapper behaves like its value, and the save system sees exactly the fields of
// an object's actual class (its own, and the public ones of its bases).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/framework/services/saved_as.h"

namespace savedas {
namespace {

using vorn::SavedAccess;
using vorn::SavedAs;

// Checks the saved-field wrapper from both sides: as a value that code reads and assigns, and as
// an entry that its owner lists for saving. A field registers with the owner it is given as
// "this", and the owner then reports its fields by key, filtered by the object's actual class. The
// first three classes form a hierarchy for that filter, and a later one has a field of each value
// type for the conversions.
class Base : public vorn::SavedFieldOwner {
 public:
  SavedAs<int> shown{this, "Vorn.Base.Public", 1, SavedAccess::Public};

 private:
  // Without an access argument the field is private to its class for saving: objects of a subclass
  // leave it out of SavedFields(), though AllSavedFields() still counts it.
  SavedAs<int> hidden{this, "Vorn.Base.Private", 2};
};

class Derived : public Base {
 public:
  SavedAs<std::string> own{this, "Vorn.Derived.Own", "x"};
};

class MoreDerived : public Derived {};

// Keeps the order in which the owner lists its fields, so the expected lists check order as well
// as content.
std::vector<std::string> Keys(const vorn::SavedFieldOwner& o) {
  std::vector<std::string> keys;
  for (auto* f : o.SavedFields()) keys.push_back(f->Key());
  return keys;
}

TEST(SavedAs, FieldsOfTheActualClass) {
  struct Case {
    const char* name;
    std::vector<std::string> expected;
    const vorn::SavedFieldOwner* object;
  };
  Base base;
  Derived derived;
  MoreDerived moreDerived;
  const Case cases[] = {
      {"own class: public and private", {"Vorn.Base.Public", "Vorn.Base.Private"}, &base},
      {"subclass: its own and the base's public", {"Vorn.Base.Public", "Vorn.Derived.Own"}, &derived},
      {"declares none: only public ones of the bases", {"Vorn.Base.Public"}, &moreDerived},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Keys(*c.object), c.expected);
  }
  // The unfiltered list has shown, hidden and own, which makes three.
  EXPECT_EQ(derived.AllSavedFields().size(), 3u);
}

// The values have a gap, so a conversion that used the position of B, 1, instead of its number, 5,
// would be caught.
enum class Mode { A = 0, B = 5 };

class Wrapped : public vorn::SavedFieldOwner {
 public:
  SavedAs<int> count{this, "Vorn.W.Count", 0};
  SavedAs<double> amount{this, "Vorn.W.Amount", 0.5};
  SavedAs<std::string> text{this, "Vorn.W.Text", "a"};
  SavedAs<std::vector<int>> list{this, "Vorn.W.List"};
  SavedAs<Mode> mode{this, "Vorn.W.Mode", Mode::B};
};

TEST(SavedAs, ReadsAndAssignsLikeThePlainValue) {
  Wrapped w;
  // The count goes 0, 1, 2 and then 5. The postfix decrement further down returns the old 5 and
  // leaves 4.
  w.count++;
  ++w.count;
  w.count += 3;
  int x = w.count;
  EXPECT_EQ(x, 5);
  EXPECT_EQ(w.count--, 5);
  EXPECT_TRUE(w.count == 4);
  w.amount = w.amount * 4;
  EXPECT_DOUBLE_EQ(w.amount, 2.0);
  w.text = "b";
  w.text += "c";
  EXPECT_TRUE(w.text == std::string("bc"));
  EXPECT_EQ(w.text->size(), 2u);
  w.list->push_back(7);
  EXPECT_EQ(w.list.Get(), std::vector<int>{7});
  Wrapped other;
  other.count = w.count;  // copies the value, keeps its own key
  EXPECT_EQ(other.count, 4);
  EXPECT_EQ(other.count.Key(), "Vorn.W.Count");
}

TEST(SavedAs, ConvertsToAndFromValues) {
  Wrapped w;
  w.count = 3;
  w.mode = Mode::A;
  EXPECT_EQ(w.count.ToValue(), engine::Value(3));
  // An enum is stored as its underlying integer, so A becomes 0, and 5 turns back into B.
  EXPECT_EQ(w.mode.ToValue(), engine::Value(0));
  EXPECT_EQ(w.list.ToValue(), engine::Value(engine::ValueList{}));
  w.mode.FromValue(engine::Value(5));
  EXPECT_EQ(w.mode, Mode::B);
  w.amount.FromValue(engine::Value(1.25));
  EXPECT_DOUBLE_EQ(w.amount, 1.25);
}

TEST(SavedAs, ValueOfAnotherTypeThrowsNamingTheKeyAndKeepsTheField) {
  Wrapped w;
  w.count = 8;
  // Caught by hand because the message is checked too; FAIL() covers the case where nothing is
  // thrown.
  try {
    w.count.FromValue(engine::Value(true));
    FAIL();
  } catch (const engine::SerializeError& e) {
    EXPECT_NE(std::string(e.what()).find("Vorn.W.Count"), std::string::npos) << e.what();
  }
  // The type is checked before the assignment, so a refused value leaves the old 8 in place.
  EXPECT_EQ(w.count, 8);
  EXPECT_THROW(w.amount.FromValue(engine::Value(2)), engine::SerializeError) << "an int is not a double";
}

TEST(SavedAs, OwnerTokenExpiresWithTheOwner) {
  // A weak pointer does not keep the token alive, so it can tell a holder that the owner is gone
  // without prolonging its life.
  std::weak_ptr<void> token;
  {
    Wrapped w;
    token = w.AliveToken();
    EXPECT_FALSE(token.expired());
  }
  EXPECT_TRUE(token.expired());
}

}  // namespace
}  // namespace savedas
