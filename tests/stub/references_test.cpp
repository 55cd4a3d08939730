// References as values: counts, types, names and printed forms.

#include <iostream>
#include <memory>
#include <sstream>

#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/adapter/boa.h"
#include "tests/stub/library.h"

namespace {

using namespace Library;

class References : public ProxyTest {
 protected:
  Book_var named(const char* name) {
    return book_at({kBookId, "127.0.0.1", 9, wire::persistent_key(kBig, kBookId, name)});
  }
};

class BookServant : public Book {
 public:
  explicit BookServant(bool* destroyed = nullptr) : _destroyed(destroyed) {}
  ~BookServant() override {
    if (_destroyed) *_destroyed = true;
  }

 private:
  bool* _destroyed;
};

TEST_F(References, NarrowThroughADiamondToTheSameObject) {
  const Book_var servant = new BookServant;
  for (Book* book : {named("atlas")._retn(), servant->_this()}) {
    const CORBA::ULong before = book->_ref_count();
    {
      const Shelved_var shelved = Shelved::_narrow(book);
      const Item_var item = Item::_narrow(shelved);
      const Loan_var loan = Loan::_narrow(item);
      EXPECT_EQ(shelved.get(), static_cast<Shelved*>(book));
      EXPECT_EQ(item.get(), static_cast<Item*>(book));
      EXPECT_EQ(loan.get(), static_cast<Loan*>(book));
      EXPECT_EQ(book->_ref_count(), before + 3);
    }
    EXPECT_EQ(book->_ref_count(), before);
    Book_var::_release(book);
  }
  EXPECT_EQ(CORBA_Current::_narrow(servant), nullptr);
  EXPECT_EQ(Item::_narrow(nullptr), nullptr);
}

TEST_F(References, EndWithTheirLastHolder) {
  bool destroyed = false;
  Book_var first = new BookServant(&destroyed);
  CORBA_Object_var second = first;

  first = nullptr;
  EXPECT_FALSE(destroyed);
  second = nullptr;
  EXPECT_TRUE(destroyed);
}

TEST_F(References, ArePersistentOnlyWhenNamedUnderTheGlobalScope) {
  CORBA_BOA::scope(CORBA_BOA::SCOPE_LOCAL);
  BookServant servant;
  EXPECT_FALSE(servant._is_persistent());
  servant._object_name("atlas");
  EXPECT_FALSE(servant._is_persistent());

  CORBA_BOA::scope(CORBA_BOA::SCOPE_GLOBAL);
  servant._object_name(servant._object_name());
  servant._object_name(nullptr);
  EXPECT_TRUE(servant._is_persistent());
  EXPECT_STREQ(servant._object_name(), "atlas");

  const base::ScopedValue compatible(TAVORBFactory::back_compat, true);
  for (const char* generated : {"BackCompat0", "BackCompat1"}) {
    BookServant unnamed;
    unnamed._object_name(nullptr);
    EXPECT_STREQ(unnamed._object_name(), generated);
  }
}

TEST_F(References, CompareByWhatTheyAreBoundTo) {
  BookServant servant;
  servant._object_name("atlas");

  EXPECT_TRUE(named("atlas")->_is_equivalent(named("atlas")));
  EXPECT_FALSE(named("atlas")->_is_equivalent(named("bible")));
  EXPECT_FALSE(named("atlas")->_is_equivalent(&servant));
  EXPECT_FALSE(named("atlas")->_is_equivalent(nullptr));
  EXPECT_EQ(named("atlas")->_hash(0), servant._hash(0));
  EXPECT_NE(named("bible")->_hash(0), servant._hash(0));
  EXPECT_EQ(servant._hash(1), 0u);
}

TEST_F(References, CopyAServantsPrincipalAndRefuseItsRequests) {
  BookServant servant;
  servant._principal(CORBA_OctetSequence::copy_of("me", 2));

  EXPECT_EQ(CORBA_OctetSequence_var(servant._principal())->length(), 2u);
  EXPECT_THROW(servant.add(1), CORBA_NO_IMPLEMENT);
}

TEST_F(References, TakeOverAnothersStateAndKeepTheirOwnCount) {
  const Book_var heir = named("atlas");
  const Book_var second_holder = heir;
  const std::unique_ptr<Book> donor(named("bible")._retn());

  heir->_transfer_impl(*donor);

  EXPECT_STREQ(heir->_object_name(), "bible");
  EXPECT_EQ(heir->_ref_count(), 2u);
  EXPECT_EQ(donor->_ref_count(), 0u);
}

TEST_F(References, ReplaceWhatAPointerHeldOnlyAfterAGoodRead) {
  const Book_var kept = named("atlas");
  Item* item = Item::_duplicate(kept);
  CORBA_MarshalOutBuffer nil;
  nil << Item::_nil();
  EXPECT_EQ(test::bytes_of(nil.buffer(), nil.length()), test::hex("01000000 00 202020 00000000"));

  CORBA_MarshalInBuffer cut(nil.buffer(), nil.length() - 1);
  EXPECT_THROW(cut >> item, CORBA_MARSHAL);
  EXPECT_EQ(kept->_ref_count(), 2u);

  CORBA_MarshalInBuffer whole(nil.buffer(), nil.length());
  whole >> item;
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(kept->_ref_count(), 1u);
}

TEST_F(References, PrintReadablyOnTheConsoleAndAsAnIorElsewhere) {
  BookServant unnamed;
  testing::internal::CaptureStdout();
  std::cout << named("atlas") << &unnamed << Item::_nil();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Repository ID: IDL:Library/Book:1.0\n Object name: atlas\n"
            "Repository ID: IDL:Library/Book:1.0\n Object name: NONE\n(nil)\n");

  std::ostringstream text;
  text << named("atlas");
  EXPECT_EQ(wire::from_ior_string(text.str()).key, wire::persistent_key(kBig, kBookId, "atlas"));
}

TEST_F(References, StartWithTheDefaultBindOptionsOfTheirTime) {
  using Options = std::unique_ptr<CORBA_BindOptions>;
  const Book_var early = named("atlas");
  const Options before(CORBA_Object::_default_bind_options());
  const base::ScopeExit restore([&] { CORBA_Object::_default_bind_options(*before); });
  EXPECT_THROW(Book::_bind("atlas"), CORBA_NO_IMPLEMENT);

  CORBA_Object::_default_bind_options({.defer_binding = true, .receive_timeout = 9});
  const Book_var late = Book::_bind("atlas");
  EXPECT_FALSE(late->_is_bound());
  EXPECT_EQ(Options(late->_bind_options())->receive_timeout, 9u);
  EXPECT_EQ(Options(early->_bind_options())->receive_timeout, 0u);
}

class CachedBook : public Book {
 public:
  CachedBook() : CORBA_Object(nullptr, kProxy) {}
  CORBA::Long add(CORBA::Long) override { return 7; }
};

TEST_F(References, ComeFromARegisteredStubFactory) {
  TAVORB& own = *TAVORB::_last_instance;
  own.register_stub_factory("Library::Book", []() -> CORBA_Object* { return new CachedBook; });
  EXPECT_EQ(named("atlas")->add(1), 7);

  own.unregister_stub_factory("Library::Book");
  EXPECT_EQ(dynamic_cast<CachedBook*>(named("atlas").get()), nullptr);
  EXPECT_THROW(own.unregister_stub_factory("Library::Scroll"), CORBA_BAD_PARAM);
}

}  // namespace
