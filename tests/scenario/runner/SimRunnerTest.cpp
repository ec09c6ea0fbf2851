// The headless runner as scripts call it: bad arguments and inputs are refused with a reason and
// the usage line, the game's log reaches standard error at the level asked for, and a content set
// with no playable level is a failure, not a quiet success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program of this build: through the emulator when the build is for another machine.
const std::string kRunPrefix = TUMBLORA_RUN_PREFIX[0] ? std::string(TUMBLORA_RUN_PREFIX) + " " : "";

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tumblora-runner-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string SimPath() {
    std::string path = TUMBLORA_BIN_DIR;
    path += "/tumblora-sim";
    return path;
  }
  // The runner (this build's unless `sim` is given) with `args`.
  Result Run(const std::string& args, const std::string& sim = "") {
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    const std::string cmd = kRunPrefix + ("'" + (sim.empty() ? SimPath() : sim) + "' ") + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  // The runner on this test's data folder with `extra` arguments.
  Result RunOnData(const std::string& extra, const std::string& sim = "") {
    std::string args = "--data '";
    args += (dir / "data").string();
    args += "' ";
    args += extra;
    return Run(args, sim);
  }
  fs::path dir;
};

struct RefusedCase {
  const char* name;
  const char* args;       // after --data
  const char* fileText;   // written to <dir>/input when not null
  const char* reason;     // in standard error
};

class RefusedArguments : public Runner, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedArguments, ExitWithTheReasonAndNoRun) {
  const RefusedCase& c = GetParam();
  if (c.fileText) std::ofstream(dir / "input") << c.fileText;
  fs::create_directories(dir / "folder");
  std::string args = c.args;
  for (const char* token : {"INPUT", "FOLDER"}) {
    const size_t at = args.find(token);
    if (at != std::string::npos)
      args.replace(at, std::string(token).size(), (dir / (token[0] == 'I' ? "input" : "folder")).string());
  }
  const Result r = RunOnData(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("\"event\":\"run\""), std::string::npos) << "nothing was played";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArguments,
    ::testing::Values(
        RefusedCase{"RunsBeyondInt", "--runs 4294967296", nullptr, "--runs needs a whole number from 1 to 2147483647 (usage:"},
        RefusedCase{"LevelsBeyondInt", "--levels 2147483648", nullptr, "--levels needs a whole number from 1 to 2147483647 (usage:"},
        RefusedCase{"UnknownLogLevel", "--log loud", nullptr, "unknown log level 'loud'"},
        RefusedCase{"ReplayIsAFolder", "--replay FOLDER", nullptr, "is a folder"},
        RefusedCase{"ReplayYearTooLate", "--replay INPUT", "# tumblora input 1\nclock 10000-01-01 00:00:00\n",
                    ":2: clock year 10000 is outside 1970..9999"},
        RefusedCase{"ReplayYearTooEarly", "--replay INPUT", "# tumblora input 1\nclock 1969-12-31 23:59:59\n",
                    ":2: clock year 1969 is outside 1970..9999"},
        RefusedCase{"ReplayNegativeFrame", "--replay INPUT", "# tumblora input 1\n-5 up 0\n",
                    ":2: expected a frame number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Runner, TheLogLevelChoosesWhichOfTheGamesLinesReachStandardError) {
  const Result quiet = RunOnData("--runs 1 --log error");
  const Result normal = RunOnData("--runs 1");
  const Result chatty = RunOnData("--runs 1 --log info");
  for (const Result* r : {&quiet, &normal, &chatty}) EXPECT_EQ(r->exitCode, 0) << r->err;
  EXPECT_EQ(quiet.err.find("[warning] "), std::string::npos) << quiet.err;
  EXPECT_NE(normal.err.find("[warning] "), std::string::npos) << "warnings by default";
  EXPECT_EQ(normal.err.find("[log] "), std::string::npos) << normal.err;
  // The game's own line for the level it plays, as the game wrote it.
  EXPECT_NE(chatty.err.find("[log] "), std::string::npos);
  EXPECT_NE(chatty.err.find("Play level "), std::string::npos) << chatty.err;
}

TEST_F(Runner, NoPlayableLevelIsAFailure) {
  // A copy of the runner beside its own content, whose books list no level.
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  fs::copy_file(SimPath(), bin / "tumblora-sim");
  fs::copy(TUMBLORA_SOURCE_DIR "/content", bin / "content", fs::copy_options::recursive);
  for (const char* book : {"GameBook.json", "GameBook_Pool.json"})
    std::ofstream(bin / "content" / "resources" / book, std::ios::trunc) << R"({"levels": [], "bonusLevels": []})";
  const Result r = RunOnData("--runs 1 --max-seconds 15", (bin / "tumblora-sim").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no level could be played"), std::string::npos) << r.err;
}

TEST_F(Runner, RunNumbersGoOnInTheNextProcess) {
  // Level 0 is won first; level index 1 needs two stacked cheerleaders, one run per process.
  const Result a = RunOnData("--levels 1");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  const Result b = RunOnData("--runs 1");
  const Result c = RunOnData("--runs 1");
  ASSERT_EQ(b.exitCode, 0);
  ASSERT_EQ(c.exitCode, 0);
  EXPECT_NE(b.out.find("\"level\":1,\"type\":\"normal\",\"run\":1,"), std::string::npos) << b.out;
  EXPECT_NE(c.out.find("\"level\":1,\"type\":\"normal\",\"run\":2,"), std::string::npos)
      << "the second process's run is the level's second: " << c.out;
}

}  // namespace

namespace {

TEST_F(Runner, ADataFolderNameTooLongForTheFileSystemIsNamedAndTheGamePlays) {
  const std::string longName(300, 'd');
  const Result r = Run("--data '" + (dir / longName).string() + "' --runs 1");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("[error] Store: data folder " + (dir / longName).string() + " cannot be made"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("progress cannot be saved"), std::string::npos);
  EXPECT_NE(r.out.find("\"event\":\"run\""), std::string::npos) << "a run was played: " << r.out;
  EXPECT_EQ(r.err.find("filesystem_error"), std::string::npos);
}

}  // namespace

namespace {

// A full disk from the kernel's side: no file may grow at all. Output goes through a pipe.
TEST_F(Runner, AFullDiskAtStartCostsSavingOnly) {
  const std::string data = (dir / "data").string();
  ASSERT_EQ(RunOnData("--runs 1").exitCode, 0);  // saved progress first
  std::string cmd = "prlimit --fsize=0 " + kRunPrefix + "'" + SimPath() + "' --data '" + data + "' --runs 1 2>&1";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) text += buf.data();
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by a signal: " << text;
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_NE(text.find("progress cannot be saved"), std::string::npos) << text;
  EXPECT_NE(text.find("\"event\":\"run\""), std::string::npos) << "a run was played: " << text;
  EXPECT_EQ(text.find("damaged"), std::string::npos) << "nothing is moved aside: " << text;
}

}  // namespace
