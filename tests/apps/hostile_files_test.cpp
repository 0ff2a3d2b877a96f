// SPDX-License-Identifier: MIT
// Hostile documents, made at test time and opened with `quorvia-cli check` in a child process
// under a memory and time limit: each must end in "ok" or a clear "error: …", never in a signal.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A document with every kind of node, grown to about `bytes`: what a user's real file holds.
std::string realDocument(std::size_t bytes) {
    // The page entry comes first, and every node the loop adds starts with ", ", so the object
    // stays valid however many passes run.
    std::string nodes = R"("page-1": {"id": "page-1", "type": "page", "name": "Page 1", )"
                        R"("parentId": null, "sortOrder": 0})";
    // Each pass adds four nodes: a frame, a text and a vector inside that frame, and a line on the
    // page. The loop stops once `bytes` is reached, so the result runs a little past it; for 64 <<
    // 10 that is just over 65536 characters.
    for (int i = 0; nodes.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        const std::string frame = "frame-" + n;
        // Positions spread from `i` and stay within 4000 × 3000. For example, i = 3 gives x = 111
        // and y = 159. Each of the pass's four nodes gets the same position.
        const std::string at = R"(, "x": )" + std::to_string(i * 37 % 4000) + R"(, "y": )" +
                               std::to_string(i * 53 % 3000) + R"(, "rotation": 0, "opacity": 1)";
        nodes += R"(, ")" + frame + R"(": {"id": ")" + frame +
                 R"(", "type": "frame", "name": "Card )" + n +
                 R"(", "parentId": "page-1", "visible": true, "locked": false, "sortOrder": )" + n +
                 at + R"(, "width": 320, "height": 200, "fill": "#FFFFFF", "cornerRadius": 8})";
        nodes += R"(, "text-)" + n + R"(": {"id": "text-)" + n +
                 R"(", "type": "text", "name": "Title", "parentId": ")" + frame +
                 R"(", "sortOrder": 0)" + at +
                 R"(, "text": "Sign in \u00e9t\u00e9", "fontSize": 24, "fontFamily": )"
                 R"("Inter, sans-serif", "fontWeight": 600, "textAlign": "left", )"
                 R"("lineHeight": 1.2})";
        nodes += R"(, "vector-)" + n + R"(": {"id": "vector-)" + n +
                 R"(", "type": "vector", "name": "Path", "parentId": ")" + frame +
                 R"(", "sortOrder": 1)" + at +
                 R"(, "width": 40, "height": 30, "closed": true, "points": [{"x": 0, "y": 0, )"
                 R"("handleOut": {"x": 10, "y": -5}}, {"x": 40, "y": 30}, {"x": 0, "y": 30}], )"
                 R"("stroke": "#0A141E", "strokeWidth": 2})";
        // An offset of 100000 keeps line sort orders apart from the frames' sort orders for any
        // run under 100000 passes. The start anchor names the frame made in the same pass.
        nodes += R"(, "line-)" + n + R"(": {"id": "line-)" + n +
                 R"(", "type": "line", "name": "Arrow", "parentId": "page-1", "sortOrder": )" +
                 std::to_string(i + 100000) + at +
                 R"(, "width": 120, "height": 40, "stroke": "#333333", "strokeWidth": 2, )"
                 R"("endEndpoint": "arrow", "startAnchor": {"nodeId": ")" +
                 frame + R"(", "x": 1, "y": 0.5}})";
    }
    return R"({"version": 2, "name": "Real", "camera": {"x": 0, "y": 0, "zoom": 1}, )"
           R"("nodes": {)" +
           nodes + "}}";
}

// A small valid document with `member` added to its page and `more` added to its nodes.
std::string documentWith(const std::string& member, const std::string& more = "",
                         const std::string& top = "") {
    // `top` goes right before "nodes", so callers end it with ", ". `member` joins the page object
    // and `more` joins the node map. An empty argument adds no comma.
    return R"({"version": 2, "camera": {"x": 0, "y": 0, "zoom": 1}, )" + top +
           R"("nodes": {"page-1": {"id": "page-1", "type": "page", "name": "Page 1", )"
           R"("parentId": null)" +
           (member.empty() ? "" : ", " + member) + "}" + (more.empty() ? "" : ", " + more) + "}}";
}

// `parent` is pasted as raw JSON, so callers pass a quoted id or `null`. `fields` must begin with
// ", ".
std::string rectangle(const std::string& id, const std::string& parent,
                      const std::string& fields = "") {
    return R"(")" + id + R"(": {"id": ")" + id + R"(", "type": "rectangle", "name": ")" + id +
           R"(", "parentId": )" + parent + R"(, "x": 0, "y": 0, "width": 10, "height": 10)" +
           fields + "}";
}

std::string instance(const std::string& id, const std::string& parent,
                     const std::string& componentId) {
    return R"(")" + id + R"(": {"id": ")" + id + R"(", "type": "instance", "name": ")" + id +
           R"(", "parentId": ")" + parent +
           R"(", "x": 0, "y": 0, "width": 10, "height": 10, )"
           R"("componentId": ")" +
           componentId + R"(", "overrides": {}})";
}

// The root is a rectangle named `id` + "-root" with a null parent. A ", " always follows it, so
// `nodes` must hold at least one entry.
std::string component(const std::string& id, const std::string& nodes) {
    return R"(")" + id + R"(": {"id": ")" + id + R"(", "name": ")" + id + R"(", "rootNodeId": ")" +
           id + R"(-root", "width": 10, "height": 10, "nodes": {)" +
           rectangle(id + "-root", "null") + ", " + nodes + "}}";
}

// For example, nested('[', ']', 3, "") gives "[[[]]]".
std::string nested(char open, char close, std::size_t depth, const std::string& inner) {
    return std::string(depth, open) + inner + std::string(depth, close);
}

// When the wall limit ends the child, `timedOut` is set and `signal` also reads SIGKILL, because
// the child is killed.
struct Outcome {
    int status = -1; // the exit status, or -1 when the child did not exit
    int signal = 0;  // the signal that ended it, if one did
    bool timedOut = false;
    std::string output;
};

// The wall limit outlasts the CPU limit, so a busy child is stopped by the CPU cap first. The wall
// limit still ends a child that waits without using CPU.
constexpr auto WallLimit = std::chrono::seconds(20);
constexpr rlim_t CpuSeconds = 15;

// Runs `quorvia-cli check path` with its address space capped at 4 × the file's size + 200 MB.
Outcome check(const fs::path& path) {
    // For example, a 1 MiB file gets 4 MiB + 200 MiB = 204 MiB of address space.
    const rlim_t memory = 4 * static_cast<rlim_t>(fs::file_size(path)) + (rlim_t{200} << 20);
    // If the pipe cannot be made, the default Outcome comes back with status -1, and the caller's
    // exit-status expectation reports it.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // Both streams share one pipe, so `output` holds the "ok: " or "error: " line whichever
        // stream the CLI writes to.
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // The limits are set after the fork, so they cap only the CLI and not the test process.
        // They stay in force across `execl`.
        const rlimit as{memory, memory};
        const rlimit cpu{CpuSeconds, CpuSeconds};
        setrlimit(RLIMIT_AS, &as);
        setrlimit(RLIMIT_CPU, &cpu);
        execl(QUORVIA_CLI_PATH, QUORVIA_CLI_PATH, "check", path.c_str(), nullptr);
        // This runs only if `execl` fails. `_exit` skips the copied test process's exit handlers,
        // and status 127 fails the caller's 0-or-1 expectation.
        _exit(127);
    }
    // The parent must drop its write end, or `read` would never see end of file after the child
    // exits.
    close(pipeEnds[1]);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + WallLimit;
    char buffer[4096];
    for (;;) {
        // The time left is measured again on every pass, so all reads together are bounded by one
        // wall limit rather than one limit per read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // A `poll` result of 0 means the deadline passed with no data, so the child is killed and
        // the loop ends.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            outcome.timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means every write end is closed, which normally happens when the child exits; any
        // other error also ends the loop.
        if (n <= 0)
            break;
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    // `waitpid` is retried when interrupted so that the child, including a killed one, is always
    // reaped before its status is decoded.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

// `name` becomes the parameterized test's name, so it may hold only letters and digits. `make`
// builds the text inside the test, so a large case is only built when it runs.
struct HostileText {
    const char* name;
    std::string (*make)();
};

const HostileText kHostileTexts[] = {
    {"NestedArrays", [] { return documentWith(R"("deep": )" + nested('[', ']', 100000, "")); }},
    {"NestedObjects",
     [] {
         std::string deep;
         for (int i = 0; i < 100000; ++i)
             deep += R"({"a": )";
         // This nests 100000 objects, each opened as {"a": and closed after the innermost 1.
         return documentWith(R"("deep": )" + deep + "1" + std::string(100000, '}'));
     }},
    {"StringThatNeverEnds",
     [] {
         // The string never closes, and neither the text nor the top-level object is ever
         // terminated.
         return R"({"version": 2, "camera": {"x": 0, "y": 0, "zoom": 1}, "name": ")" +
                std::string(1 << 20, 'a');
     }},
    {"InvalidUtf8",
     [] {
         // The bad bytes appear in a field's value and also in a node's key and id.
         return documentWith(R"("label": "\xff\xfe bad \xc0\xaf overlong \xed\xa0\x80 surrogate")",
                             rectangle("r\xff", R"("page-1")"));
     }},
    {"LoneSurrogateEscape", [] { return documentWith(R"("label": "\ud800 alone")"); }},
    {"NotANumber", [] { return documentWith(R"("x": NaN)"); }},
    {"Infinity", [] { return documentWith(R"("x": Infinity)"); }},
    {"MinusInfinity", [] { return documentWith(R"("x": -Infinity)"); }},
    {"NumberBeyondDouble", [] { return documentWith(R"("x": 1e400)"); }},
    {"HugeNumbers",
     [] {
         return documentWith(
             "", rectangle("r", R"("page-1")",
                           R"(, "sortOrder": 1e308, "rotation": -1e308, "cornerRadius": 1e308, )"
                           R"("strokeWidth": 1.7976931348623157e308, "opacity": 1e308)") +
                     R"(, "p": {"id": "p", "type": "polygon", "name": "p", "parentId": "page-1", )"
                     R"("x": 1e308, "y": -1e308, "width": 1e308, "height": 1e308, )"
                     R"("sides": 1e308}, "s": {"id": "s", "type": "star", "name": "s", )"
                     R"("parentId": "page-1", "x": 0, "y": 0, "width": 5e307, "height": 5e307, )"
                     R"("points": 1e300, "innerRadiusRatio": -1e308}, )"
                     R"("t": {"id": "t", "type": "text", "name": "t", "parentId": "page-1", )"
                     R"("x": 0, "y": 0, "text": "big", "fontSize": 1e308, "fontWeight": 1e308, )"
                     R"("lineHeight": 1e308})");
     }},
    {"IntegerBeyondSixtyFourBits",
     [] { return documentWith(R"("x": 123456789012345678901234567890)"); }},
    {"HugeVersion",
     [] {
         return std::string(R"({"version": 1e308, "camera": {"x": 0, "y": 0, "zoom": 1}, )"
                            R"("nodes": {}})");
     }},
    {"DuplicateKeys",
     [] {
         // The page gets "name" twice, and the node map gets "r" twice, the second copy claiming
         // another id and type. `top` puts an empty "nodes" and a numeric "camera" before the real
         // ones, so top-level keys repeat as well.
         return documentWith(R"("name": "once", "name": "twice", "parentId": "page-1")",
                             rectangle("r", R"("page-1")") + ", " +
                                 rectangle("r", R"("r")", R"(, "id": "other", "type": "text")"),
                             R"("nodes": {}, "camera": 5, )");
     }},
    {"TenMillionElements",
     [] {
         // "[0" followed by 9,999,999 copies of ",0" comes to 20,000,000 characters, within the
         // reserve.
         std::string points = "[0";
         points.reserve(20'000'010);
         for (int i = 1; i < 10'000'000; ++i)
             points += ",0";
         return documentWith("",
                             R"("v": {"id": "v", "type": "vector", "name": "v", "parentId": )"
                             R"("page-1", "x": 0, "y": 0, "width": 1, "height": 1, "points": )" +
                                 points + "}");
     }},
    {"ParentCycle",
     [] {
         // Here a → b → c → a: no node in the cycle ever reaches the page.
         return documentWith("", rectangle("a", R"("b")") + ", " + rectangle("b", R"("c")") + ", " +
                                     rectangle("c", R"("a")"));
     }},
    {"OwnParent", [] { return documentWith("", rectangle("a", R"("a")")); }},
    {"PageUnderItsChild",
     [] {
         // The page names its own child, `r`, as its parent.
         return R"({"version": 2, "camera": {"x": 0, "y": 0, "zoom": 1}, "nodes": {)"
                R"("page-1": {"id": "page-1", "type": "page", "name": "P", "parentId": "r"}, )" +
                rectangle("r", R"("page-1")") + "}}";
     }},
    {"ComponentContainsItself",
     [] {
         return documentWith("", instance("i", "page-1", "c1"),
                             R"("components": {)" +
                                 component("c1", instance("c1-i", "c1-root", "c1")) + "}, ");
     }},
    {"ComponentsContainEachOther",
     [] {
         // Component c1 holds an instance of c2, and c2 holds an instance of c1.
         return documentWith("", instance("i", "page-1", "c1"),
                             R"("components": {)" +
                                 component("c1", instance("c1-i", "c1-root", "c2")) + ", " +
                                 component("c2", instance("c2-i", "c2-root", "c1")) + "}, ");
     }},
};

class HostileFile : public ::testing::Test {
protected:
    void SetUp() override {
        // For a parameterized test, `name()` reads "EndInOkOrAClearError/NestedArrays", and the
        // slash becomes a nested folder, which `create_directories` makes.
        folder = fs::temp_directory_path() /
                 ("quorvia-hostile-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes `text` and checks it; a failure names the file by `label`. Answers the outcome.
    Outcome expectSoundCheck(const std::string& text, const std::string& label) {
        // Every call reuses one path and truncates it, so the cut loop rewrites the same file.
        const fs::path path = folder / "hostile.quorvia";
        // The temporary stream is flushed and closed at the end of this statement, before `check`
        // reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const Outcome outcome = check(path);
        EXPECT_FALSE(outcome.timedOut) << label;
        EXPECT_EQ(outcome.signal, 0) << label << ": died of signal " << outcome.signal << "\n"
                                     << outcome.output;
        EXPECT_TRUE(outcome.status == 0 || outcome.status == 1)
            << label << ": exit " << outcome.status << "\n"
            << outcome.output;
        // The exit status decides which prefix the output must begin with.
        if (outcome.status == 0) {
            EXPECT_TRUE(outcome.output.starts_with("ok: ")) << label << ": " << outcome.output;
        }
        if (outcome.status == 1) {
            EXPECT_TRUE(outcome.output.starts_with("error: ")) << label << ": " << outcome.output;
        }
        return outcome;
    }

    fs::path folder;
};

class HostileFiles : public HostileFile, public ::testing::WithParamInterface<HostileText> {};

TEST_P(HostileFiles, EndInOkOrAClearError) {
    expectSoundCheck(GetParam().make(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cli, HostileFiles, ::testing::ValuesIn(kHostileTexts),
                         [](const auto& row) { return std::string(row.param.name); });

// Every 1 KB boundary of a real document, as a copy or a download cut short would leave it.
TEST_F(HostileFile, RealDocumentCutAtEveryKilobyteEndsInOkOrAClearError) {
    // The whole document must pass with status 0. The cuts then fall at 1024, 2048 and so on, up
    // to the last multiple below its size, and each one usually lands mid-token.
    const std::string whole = realDocument(64 << 10);
    EXPECT_EQ(expectSoundCheck(whole, "whole").status, 0);
    for (std::size_t size = 1024; size < whole.size(); size += 1024)
        expectSoundCheck(whole.substr(0, size), "cut at " + std::to_string(size));
}

} // namespace
