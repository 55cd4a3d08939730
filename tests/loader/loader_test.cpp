/*
 * Checks how a process loads plug-in libraries, by option at start-up, by a client's call or by
 * its own code. The test libraries report on standard error when they are opened, initialised and
 * closed, so the expected text shows which file was loaded, in what order and how often. Most
 * tests run a FarServer in another process, install libraries under misleading names in an empty
 * folder and read back what the server wrote. The last one drives TAVLoadLibrary in the test
 * process itself.
 */
#include <filesystem>

#include "tests/calls/far_server.h"

namespace probe {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// What one library writes on a good start: its constructor speaks while the library is opened, and
// the two hooks follow.
constexpr const char* kStarted = "dbgi opened\ndbgi ORB_init\ndbgi BOA_init\n";

std::string plugin(const std::string& name) { return test::built("tests/lib/lib" + name + ".so"); }

/// Works in an empty folder, which is also where servers look for libraries.
class Loader : public testing::Test {
 protected:
  // The servers are started after this and inherit both the directory and the variable.
  Loader() {
    fs::current_path(folder.path());
    setenv("LD_LIBRARY_PATH", folder.path().c_str(), 1);
  }
  // The folder must be left before its member is destroyed, which happens after this body.
  ~Loader() override { fs::current_path(_before); }

  // The target is taken relative to the current directory. Its parent folders are made first, as
  // copy_file does not create them.
  static void install(const std::string& name, const fs::path& as) {
    fs::create_directories(fs::absolute(as).parent_path());
    fs::copy_file(plugin(name), as);
  }

  /// What a server with these words has written to standard error once it serves.
  static std::string errors_of(const test::Command& words) {
    FarServer server(words);
    // Read while the server still runs, so the message of a library being closed is not part of
    // the result.
    const std::string errors = server.process.errors();
    server.expect_clean_end();
    return errors;
  }

  static TAVLibraryLoader_var loader_of(const FarServer& server) {
    start_adapter();
    const CORBA_Object_var far = orb().string_to_object(server.persistent.c_str());
    return TAVLibraryLoader::_narrow(CORBA_Object_var(far->_resolve_reference("TAVLibraryLoader")));
  }

  test::TempDir folder;

 private:
  // Set before the constructor body changes the directory, so it holds the place to go back to.
  const fs::path _before = fs::current_path();
};

TEST_F(Loader, APathIsOpenedAsItStandsAndNoDecoyUnderTheCurrentDirectory) {
  // The decoy sits where the path would lead if it were wrapped like a bare name: an absolute path
  // with lib in front and .so behind becomes a relative one below this folder.
  install("second", "lib" + plugin("dbgi") + ".so");
  EXPECT_EQ(errors_of({"-ORBloadlib", plugin("dbgi")}), kStarted);
}

// The file one holds the other library, so seeing dbgi first proves that libone.so is preferred.
// For two.so no wrapped file exists and the name itself is opened. The option is matched in either
// case, the repeated name adds nothing, and each stage runs through all libraries before the next
// begins.
TEST_F(Loader, NamesAreWrappedFirstAndOpenedOnceFromLeftToRight) {
  install("dbgi", "libone.so");
  install("second", "one");
  install("second", "two.so");
  EXPECT_EQ(errors_of({"-ORBloadlib", "one", "-orbLOADLIB", "two.so", "-ORBloadlib", "one"}),
            "dbgi opened\nsecond opened\n"
            "dbgi ORB_init\nsecond ORB_init\n"
            "dbgi BOA_init\nsecond BOA_init\n");
}

TEST_F(Loader, AFailedLoadIsReportedAndStartUpGoesOn) {
  // One name is merely missing, the other is far longer than a file name may be; both must give
  // the same report and let the next library load.
  for (const std::string& name : {std::string("absent"), std::string(5000, 'x')}) {
    const std::string errors = errors_of({"-ORBloadlib", name, "-ORBloadlib", plugin("dbgi")});
    EXPECT_THAT(errors, StartsWith("LoadLibrary failed for [" + name +
                                   "]: EXCEPTION TAVLibraryLoader::LoadError {\n"
                                   "\tsys_error_string:\n" +
                                   name + ": "));
    EXPECT_THAT(errors, testing::EndsWith(std::string("\n\tsys_error_no:\n0 \n}\n\n") + kStarted));
  }
}

TEST_F(Loader, TheOptionAsTheLastWordEndsTheProcess) {
  // Run to its end and not as a FarServer, because the process stops before it serves.
  const test::Outcome outcome = test::run(FarServer::command({"-ORBloadlib"}));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "Argument -ORBloadlib must be followed by the name of a shared object\n");
}

// Each round drops its reference at the closing brace. If that released the server's own loader, a
// later round or the clean end would fail.
TEST_F(Loader, ClientsCannotFreeItByResolvingIt) {
  FarServer server;
  for (int i = 0; i < 20; ++i) {
    const TAVLibraryLoader_var loader = loader_of(server);
    EXPECT_FALSE(loader->_is_persistent());
    EXPECT_THROW(loader->unload_all_libraries(), CORBA_NO_PERMISSION);
  }
  server.expect_clean_end();
}

TEST_F(Loader, AClientLoadsOnlyWhatIsPermittedAndUnloadsNothing) {
  install("dbgi", "libdbgi.so");
  install("second", "libsecond.so");
  FarServer server;
  const TAVLibraryLoader_var loader = loader_of(server);
  // These files, apart from odd spellings, do exist, so the refusal is about permission. Only the
  // exact name dbgi passes: other case, the full file name, a path and an empty name do not.
  for (const char* name : {"second", "DBGI", "libdbgi.so", "./libdbgi.so", ""}) {
    EXPECT_THROW(loader->load_library(name), CORBA_NO_PERMISSION) << name;
  }
  loader->load_library("dbgi");
  EXPECT_THROW(loader->unload_library("libdbgi.so"), CORBA_NO_PERMISSION);
  EXPECT_THROW(loader->unload_all_libraries(), CORBA_NO_PERMISSION);
  // A library loaded while the server is running still gets both hooks. The text also shows that
  // none of the refused names opened anything.
  EXPECT_EQ(server.process.errors(), kStarted);
  server.expect_clean_end();
}

TEST_F(Loader, AClientHearsOfAMissingLibraryAndTheBareNameIsNotTried) {
  // A loader that fell back to the bare name would find this file and succeed; the wrapped name
  // libdbgi.so is missing.
  install("dbgi", "dbgi");
  FarServer server({"-ORBnullstring", "1"});
  const TAVLibraryLoader_var loader = loader_of(server);
  EXPECT_THROW(loader->load_library("dbgi"), TAVLibraryLoader::LoadError);

  const wire::Reference where = reference_of(loader);
  EXPECT_EQ(where.type_id, "IDL:TAVLibraryLoader:1.0");
  const auto load = wire::request(wire::Order::big, 1, where.key, "load_library");
  // Repeats the call octet by octet to see the reply as it travels: the exception's id, the error
  // text and then the number 0. The body is read in that order, as each read moves on.
  wire::Peer peer(where.port);
  wire::Message reply = peer.call(wire::Writer(load).string("dbgi"));
  EXPECT_EQ(reply.status, wire::kUserException);
  EXPECT_EQ(reply.body.string(), "IDL:TAVLibraryLoader/LoadError:1.0");
  EXPECT_THAT(reply.body.string(), HasSubstr("libdbgi.so"));
  EXPECT_EQ(reply.body.u32(), 0u);

  // This server reads a string of length 0 as a null one.
  EXPECT_EQ(system_exception_in(peer.call(wire::Writer(load).u32(0))), "NO_PERMISSION");
  EXPECT_EQ(server.process.errors(), "");
  server.expect_clean_end();
}

TEST_F(Loader, TheProcessItselfPermitsForbidsAndUnloads) {
  start_adapter();
  TAVLoadLibrary& loader = *TAVLoadLibrary::instance();
  const std::string dbgi = plugin("dbgi"), second = plugin("second");
  testing::internal::CaptureStderr();

  loader.allow_for_remote_load(dbgi.c_str());
  // Permitted twice but withdrawn once below, after which loading must fail; a duplicate may not
  // leave a second permission behind.
  loader.allow_for_remote_load(dbgi.c_str());
  loader.load_library(dbgi.c_str());
  loader.disallow_for_remote_load(dbgi.c_str());
  loader.disallow_for_remote_load("never permitted");
  // The library is already open at this point, yet the missing permission still counts.
  EXPECT_THROW(loader.load_library(dbgi.c_str()), CORBA_NO_PERMISSION);
  EXPECT_EQ(loader._find_remotable_lib("dbgi"), 0u);

  loader.Load(second.c_str());
  // Has no effect, because the library was loaded by its path. The expected text shows it: second
  // closes first, by its full path, and dbgi closes in UnloadAll(). The second UnloadAll() finds
  // nothing left.
  loader.Unload("dbgi");
  loader.Unload(second.c_str());
  loader.UnloadAll();
  loader.UnloadAll();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kStarted) + "second opened\nsecond closed\ndbgi closed\n");
}

}  // namespace
}  // namespace probe
