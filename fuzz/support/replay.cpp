// In place of libFuzzer: runs a target once on each file of a folder.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "fuzz/support/target.h"
#include "tests/support/bytes.h"
#include "tests/support/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FOLDER\n";
    return EXIT_FAILURE;
  }
  // Comes once, before any input, as under libFuzzer.
  LLVMFuzzerInitialize(&argc, &argv);

  // A directory is listed in no particular order; the set sorts the paths, so each replay runs
  // alike.
  const std::set<std::filesystem::path> files(std::filesystem::directory_iterator(argv[1]), {});
  for (const std::filesystem::path& file : files) {
    // Named before the run, so that a crash shows its input.
    std::cerr << "Replaying " << file.filename() << '\n';
    const test::Bytes input = test::bytes_of(test::read_file(file));
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  // A folder without files fails, lest a replay of nothing pass.
  return files.empty() ? EXIT_FAILURE : EXIT_SUCCESS;
}
