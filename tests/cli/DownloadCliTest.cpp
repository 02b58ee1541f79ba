// mirolanda-cli download end to end against the market simulator on a loopback port: the
// served day written byte for byte and filed, every fault mode failing cleanly, the
// completeness re-run, and the three connection modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/CliRun.h"
#include "quotes/StockFile.h"
#include "support/LoopbackServer.h"
#include "support/SimProcess.h"
#include "support/TempFolder.h"
#include "support/TinyProxy.h"
#include "tools/Market.h"
#include "tools/SimQuotePage.h"

using namespace mirolanda;
using namespace mirolanda::testing;
namespace fs = std::filesystem;

namespace {

constexpr int kIssues = 3600;
constexpr int kSeed = 7;
const platform::Date kDay{2026, 12, 4};  // a Friday

// Proxy variables of the machine running the tests must not steer the child.
const std::map<std::string, std::string> kCleanEnv = {
    {"http_proxy", ""}, {"HTTP_PROXY", ""}, {"no_proxy", ""}, {"NO_PROXY", ""}, {"all_proxy", ""}, {"ALL_PROXY", ""}};

struct DownloadRun {
    TempFolder dir;
    SimProcess sim;

    explicit DownloadRun(std::vector<std::string> simArgs = {})
        : sim(WithDefaults(std::move(simArgs))) {
        Set("QuoteSiteUrl", sim.BaseUrl());
    }
    static std::vector<std::string> WithDefaults(std::vector<std::string> args) {
        for (std::string a : {"--issues", "3600", "--seed", "7", "--date", "20261204"}) args.push_back(a);
        return args;
    }
    void Set(const std::string& key, const std::string& value) {
        ASSERT_EQ(RunCli({"--settings", (dir / "s.conf").string(), "setting", key, value}, dir.Path()).Status, 0);
    }
    CliResult Download(std::vector<std::string> extra = {}, std::map<std::string, std::string> env = kCleanEnv,
                       const std::string& now = "2026-12-04 22:00") {
        // A stall limit well above what a loaded machine may take for a page, well below the
        // simulator's stall of a minute.
        std::vector<std::string> args = {"--settings", (dir / "s.conf").string(), "--program-folder",
                                         dir.Path().string(), "--now", now, "download",
                                         "--stall-timeout", "10", "--retry-waits", "0,0,0"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args, dir.Path(), env);
    }
    std::string Log() const {
        return RunCli({"--settings", (dir / "s.conf").string(), "--program-folder", dir.Path().string(), "log"},
                      dir.Path()).Out;
    }
    void Control(const std::string& query) const { RawGet(sim.Port(), "/control?" + query); }
    fs::path Csv() const { return dir / "CsvData" / "20261204.csv"; }
    bool TempFilesLeft() const {
        return fs::exists(dir / "Temp" / "result.euc") || fs::exists(dir / "Temp" / "result.sjis");
    }
    long Requests() const {
        RawReply stats = RawGet(sim.Port(), "/stats");
        auto at = stats.Body.find("\"requests\":");
        return at == std::string::npos ? -1 : std::stol(stats.Body.substr(at + 11));
    }
};

}  // namespace

TEST(DownloadCli, WritesTheServedDayByteForByteAndFilesIt) {
    DownloadRun run;
    CliResult r = run.Download();
    ASSERT_EQ(r.Status, 0) << r.Err;
    tools::Market market(tools::MarketOptions{kIssues, kSeed});
    EXPECT_TRUE(ReadAll(run.Csv()) == tools::ExpectedDailyCsv(market, kDay));
    EXPECT_EQ(r.Out, run.Csv().string() + "\t3600\n");
    EXPECT_EQ(run.Requests(), 180);
    EXPECT_FALSE(run.TempFilesLeft());

    const tools::Issue& issue = market.Issues().front();
    auto record = quotes::ReadIssueRecord(run.dir / "StockData", issue.Code);
    EXPECT_EQ(record.Days[0].Date, "2026/12/04");
    EXPECT_EQ(record.Days[0].Price, market.Quote(issue, kDay).Close);
}

struct FaultCase {
    const char* fault;
    int status;
    const char* said;  // on stderr
    long requests;     // as the simulator counted them
    long retries;      // as the log tells them
};

// Each fault against a fresh simulator: the exit status, what stderr says, the requests the
// simulator saw, the CSV written whole or not at all, and the log line.
void CheckFaults(std::initializer_list<FaultCase> cases) {
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault);
        DownloadRun run({"--fault", c.fault});
        CliResult r = run.Download();
        EXPECT_EQ(r.Status, c.status) << r.Err.substr(0, 500);
        EXPECT_NE(r.Err.find(c.said), std::string::npos) << r.Err.substr(0, 500);
        EXPECT_EQ(run.Requests(), c.requests);
        EXPECT_EQ(fs::exists(run.Csv()), c.status == 0);
        if (c.status == 0) {
            EXPECT_TRUE(ReadAll(run.Csv()) == tools::ExpectedDailyCsv(tools::Market({kIssues, kSeed}), kDay));
        } else {
            EXPECT_TRUE(r.Out.empty());
        }
        EXPECT_FALSE(run.TempFilesLeft());
        const std::string log = run.Log();
        EXPECT_NE(log.find(c.status == 0 ? "outcome=ok" : "outcome=failed"), std::string::npos) << log;
        EXPECT_NE(log.find("\tretries=" + std::to_string(c.retries) + "\t"), std::string::npos) << log;
    }
}

TEST(DownloadCli, ConnectionsDroppedResetOrClosedCostNoRequest) {
    CheckFaults({
        {"refuse@1", 0, "再試行 1", 181, 1},  // accepted, then closed unanswered
        // Reset on a reused connection: the client itself sends it again on a fresh one.
        {"reset@5", 0, "", 181, 0},
        {"drop@1-", 0, "", 180, 0},  // "close" is in the client's own tests and tinyproxy's
    });
}

TEST(DownloadCli, SlowCutOrFailingAnswersAreAskedAgainBoundedly) {
    CheckFaults({
        {"stall@5", 0, "再試行 1", 181, 1},
        {"cut@5", 0, "ページが途中で切れています", 181, 1},
        {"http500@5-7", 0, "再試行 3", 183, 3},
    });
}

TEST(DownloadCli, FinalFailuresEndTheRunWithNothingSaved) {
    CheckFaults({
        {"http500@5-8", 1, "Internet Error(サーバーエラー (HTTP 500)): HTTP 500", 8, 3},
        {"huge@5", 1, "Internet Error(応答が大きすぎます", 5, 0},
        {"longheader@5", 1, "Internet Error(応答ヘッダーが長すぎます)", 5, 0},
    });
    // Nobody listening on the first request is a wrong address or a site that is down: told at once.
    DownloadRun run;
    LoopbackServer closed;
    closed.Start();
    run.Set("QuoteSiteUrl", closed.BaseUrl());
    closed.Stop();
    CliResult r = run.Download();
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("Internet Error("), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("再試行"), std::string::npos) << r.Err;
    EXPECT_NE(run.Log().find("outcome=failed\trequests=1\tretries=0\t"), std::string::npos) << run.Log();
}

// Whether something on this machine answers at 127.0.0.1:port (another test's simulator).
bool SomethingListensOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

// Every failure is one line «mirolanda-cli: <what failed>: <detail>» on stderr, the progress
// lines before it aside: no second line with the same failure, no line without the prefix.
TEST(DownloadCli, EachFailureIsOneLineWithTheProgramsName) {
    TempFolder dir;
    LoopbackServer closed;
    closed.Start();
    const int port = closed.Port();
    closed.Stop();
    const auto run = [&](const std::string& site, std::vector<std::string> command) {
        std::vector<std::string> args = {"--settings", (dir / "s.conf").string(), "--program-folder", dir.Path().string(),
                                         "--now", "2026-12-04 22:00"};
        if (!site.empty()) {
            EXPECT_EQ(RunCli({"--settings", (dir / "s.conf").string(), "setting", "QuoteSiteUrl", site}, dir.Path()).Status, 0);
        }
        args.insert(args.end(), command.begin(), command.end());
        return RunCli(args, dir.Path(), kCleanEnv);
    };
    const std::string missing = (dir / "20261201.csv").string();
    struct Case {
        std::string site;
        std::vector<std::string> command;
        std::string failure;  // the start of the one failure line
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(port) + "/", {"download", "--retry-waits", "0"},
         "mirolanda-cli: Internet Error(接続できません): Failed to connect to 127.0.0.1 port " + std::to_string(port)},
        {"", {"download", "--catch-up"},
         "mirolanda-cli: 株価サイトからは過去の日の株価を取得できません(データ取得元を J-Quants API にしてください)"},
        {"", {"file", "/etc/passwd"},
         "mirolanda-cli: /etc/passwd: ファイル名エラー ファイル名は YYYYMMDD.CSV でなければなりません。"},
        {"", {"file", missing}, "mirolanda-cli: " + missing + ": ファイルがありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command[0] + " " + c.command[1]);
        const CliResult r = run(c.site, c.command);
        EXPECT_EQ(r.Status, 1);
        std::vector<std::string> failures;
        size_t start = 0;
        for (size_t end; (end = r.Err.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = r.Err.substr(start, end - start);
            if (line.rfind("ダウンロード－", 0) != 0) failures.push_back(line);
        }
        ASSERT_EQ(failures.size(), 1u) << r.Err;
        EXPECT_EQ(failures[0].rfind(c.failure, 0), 0u) << failures[0];
        EXPECT_EQ(start, r.Err.size()) << "ends with its line break";
    }
    // The simulator's default address refused: it names the simulator that is not running.
    if (SomethingListensOn(8787)) GTEST_SKIP() << "something listens on 127.0.0.1:8787";
    const CliResult r = run("http://127.0.0.1:8787", {"download", "--retry-waits", "0"});
    EXPECT_NE(r.Err.find("\nmirolanda-cli: Internet Error(接続できません): 127.0.0.1:8787 で mirolanda-sim が動いていません"),
              std::string::npos) << r.Err;
}

TEST(DownloadCli, ShortPageTriggersOneCompleteRerun) {
    DownloadRun run({"--fault", "fewer@5"});
    run.Set("AutoDownNum", "3600");  // every listed issue, so one short page is too few
    CliResult r = run.Download();
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(run.Requests(), 360);
    EXPECT_TRUE(ReadAll(run.Csv()) == tools::ExpectedDailyCsv(tools::Market({kIssues, kSeed}), kDay));
}

TEST(DownloadCli, PagesThatNeverCompleteEndWithNothingSaved) {
    struct Case {
        const char* fault;
        const char* said;
        long requests;
    };
    // A page that is no quote page (random bytes, a maintenance notice) or is always cut fails
    // its request once the retries are spent: never read as a block without issues.
    for (const Case& c : {Case{"garbage@1-", "株価ページではありません", 4}, Case{"maintenance@1-", "株価ページではありません", 4},
                          Case{"cut@1-", "ページが途中で切れています", 4}}) {
        SCOPED_TRACE(c.fault);
        DownloadRun run({"--fault", c.fault});
        CliResult r = run.Download();
        EXPECT_EQ(r.Status, 1);
        EXPECT_NE(r.Err.find(c.said), std::string::npos) << r.Err;
        EXPECT_EQ(run.Requests(), c.requests);
        EXPECT_FALSE(fs::exists(run.Csv()));
        EXPECT_FALSE(run.TempFilesLeft());
    }
}

TEST(DownloadCli, DamagedHistoryFileAndMissingIssuesAreNamedAndTheRestIsFiled) {
    DownloadRun run;
    ASSERT_EQ(run.Download({}, kCleanEnv, "2026-12-03 22:00").Status, 0);
    tools::Market market(tools::MarketOptions{kIssues, kSeed});
    const int damaged = market.Issues().front().Code;
    const fs::path damagedPath = run.dir / "StockData" / (std::to_string(damaged) + ".dat");
    WriteAll(damagedPath, "garbage");
    run.Control("reset=1&faults=fewer@5");
    CliResult r = run.Download();
    EXPECT_EQ(r.Status, 4) << r.Err;
    EXPECT_NE(r.Err.find("銘柄別データを更新できませんでした: " + std::to_string(damaged) +
                         ".dat (大きさが3700バイトではありません: 7バイト)"),
              std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("前日比 欠落"), std::string::npos) << r.Err;
    EXPECT_TRUE(fs::exists(run.Csv()));
    EXPECT_EQ(ReadAll(damagedPath), "garbage");
    const tools::Issue& other = market.Issues().back();
    EXPECT_EQ(quotes::ReadIssueRecord(run.dir / "StockData", other.Code).Days[0].Date, "2026/12/04");

    const std::string log = run.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("outcome=skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("前日CSV 20261203.csv / 欠落 "), std::string::npos) << log;
    EXPECT_NE(log.find("少ないページ "), std::string::npos) << log;
}

// The market database takes each day saved; a damaged one is set aside and made anew, one that
// cannot be made is told once. Neither stops the CSV and the history files.
TEST(DownloadCli, TheDayGoesIntoTheMarketDatabaseWhichNeverStopsTheFiling) {
    DownloadRun run;
    tools::Market market(tools::MarketOptions{kIssues, kSeed});
    const tools::Issue& issue = *std::find_if(market.Issues().begin(), market.Issues().end(),
                                              [&](const tools::Issue& i) { return market.Quote(i, kDay).Traded; });
    const tools::DayQuote quote = market.Quote(issue, kDay);
    const std::string row = "2026-12-04," + std::to_string(quote.Open) + "," + std::to_string(quote.High) + "," +
                            std::to_string(quote.Low) + "," + std::to_string(quote.Close) + "," +
                            std::to_string(quote.Volume) + "\n";
    auto exported = [&run, &issue] {
        return RunCli({"--settings", (run.dir / "s.conf").string(), "--program-folder", run.dir.Path().string(),
                       "export", issue.Symbol}, run.dir.Path()).Out;
    };

    WriteAll(run.dir / "Market.sqlite3", std::string(5000, 'x'));
    CliResult damaged = run.Download();
    ASSERT_EQ(damaged.Status, 0) << damaged.Err;
    EXPECT_NE(damaged.Err.find("Market.sqlite3.broken-"), std::string::npos) << damaged.Err;
    EXPECT_EQ(exported(), "date,open,high,low,close,volume\n" + row);
    EXPECT_NE(run.Log().find("Market.sqlite3.broken-"), std::string::npos);

    // A database under a plain file cannot be made: told once, the day saved and filed all the same.
    WriteAll(run.dir / "plain", "x");
    run.Set("MarketDatabase", (run.dir / "plain" / "Market.sqlite3").string());
    fs::remove(run.Csv());
    CliResult unmade = run.Download();
    ASSERT_EQ(unmade.Status, 0) << unmade.Err;
    const std::string notice = "mirolanda-cli: 市場データベースに記録できませんでした";
    EXPECT_NE(unmade.Err.find(notice), std::string::npos) << unmade.Err;
    EXPECT_EQ(unmade.Err.find(notice), unmade.Err.rfind(notice)) << unmade.Err;
    EXPECT_TRUE(ReadAll(run.Csv()) == tools::ExpectedDailyCsv(market, kDay));
    EXPECT_EQ(quotes::ReadIssueRecord(run.dir / "StockData", issue.Code).Days[0].Price, quote.Close);
}

TEST(DownloadCli, MissingProgramFolderIsMadeAndAnImpossibleOneFailsBeforeAnyRequest) {
    DownloadRun run;
    const fs::path fresh = run.dir / "new" / "program";
    CliResult r = RunCli({"--settings", (run.dir / "s.conf").string(), "--program-folder", fresh.string(), "--now",
                          "2026-12-04 22:00", "download", "--retry-waits", "0,0,0"},
                         run.dir.Path(), kCleanEnv);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_TRUE(fs::exists(fresh / "CsvData" / "20261204.csv"));
    EXPECT_TRUE(fs::exists(fresh / "Mirolanda.log"));

    WriteAll(run.dir / "file", "x");
    run.Control("reset=1");
    r = RunCli({"--settings", (run.dir / "s.conf").string(), "--program-folder", (run.dir / "file" / "p").string(),
                "--now", "2026-12-04 22:00", "download"},
               run.dir.Path(), kCleanEnv);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("フォルダを作成できません"), std::string::npos) << r.Err;
    EXPECT_EQ(run.Requests(), 0);
}

TEST(DownloadCli, PasswordsInAddressesNeverReachTheLog) {
    DownloadRun run;
    run.Set("QuoteSiteUrl", "http://taro:hunter2@127.0.0.1:" + std::to_string(run.sim.Port()));
    ASSERT_EQ(run.Download({"--no-file"}).Status, 0);
    const std::string log = run.Log();
    EXPECT_NE(log.find("source=http://taro:***@127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(run.dir / "Mirolanda.log").find("hunter2"), std::string::npos);
}

TEST(DownloadCli, ThroughTinyproxyTheWholeDayComesThrough) {
    if (!TinyProxy::Available()) GTEST_SKIP() << "tinyproxy is not installed (scripts/setup-debian.sh)";
    DownloadRun run;
    TinyProxy proxy(run.dir.Path());
    run.Set("ConnectionMode", "2");
    run.Set("ProxyServer", "127.0.0.1");
    run.Set("ProxyPort", std::to_string(proxy.Port()));
    CliResult r = run.Download({"--no-file"});
    ASSERT_EQ(r.Status, 0) << r.Err.substr(0, 500);
    EXPECT_EQ(run.Requests(), 180);
    EXPECT_TRUE(ReadAll(run.Csv()) == tools::ExpectedDailyCsv(tools::Market({kIssues, kSeed}), kDay));
}

TEST(DownloadCli, ProxyModeGoesThroughTheNamedProxy) {
    DownloadRun run;
    ForwardingProxy proxy;
    const int port = proxy.Start();
    run.Set("ConnectionMode", "2");
    run.Set("ProxyServer", "127.0.0.1");
    run.Set("ProxyPort", std::to_string(port));
    CliResult r = run.Download({"--no-file"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(proxy.Forwarded(), 180);
}

TEST(DownloadCli, EnvironmentProxyIsUsedInModeZeroAndIgnoredInModeOne) {
    DownloadRun run;
    ForwardingProxy proxy;
    proxy.Start();
    auto env = kCleanEnv;
    env["http_proxy"] = "http://" + proxy.Address();

    run.Set("ConnectionMode", "1");
    ASSERT_EQ(run.Download({"--no-csv", "--no-file"}, env).Status, 0);
    EXPECT_EQ(proxy.Forwarded(), 0);

    run.Set("ConnectionMode", "0");
    ASSERT_EQ(run.Download({"--no-csv", "--no-file"}, env).Status, 0);
    EXPECT_EQ(proxy.Forwarded(), 180);
}
