// The run log: the line's fields, secrets never written, rotation at 1 MB with three earlier
// generations, and the last lines read back across a rotation.
#include "platform/RunLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace mirolanda::platform {
namespace {

using mirolanda::testing::ReadAll;
using mirolanda::testing::TempFolder;
namespace fs = std::filesystem;

TEST(RunLog, ALineHoldsEveryFieldOnOneLine) {
    RunRecord r;
    r.Start = DateTime{Date{2026, 12, 4}, 21, 30, 0};
    r.End = DateTime{Date{2026, 12, 4}, 21, 33, 5};
    r.Command = "download";
    r.Source = "http://127.0.0.1:8787";
    r.Outcome = "skipped";
    r.Requests = 180;
    r.Retries = 2;
    r.Stored = 3599;
    r.Skipped = {"1002.dat (大きさが3700バイトではありません: 12バイト)"};
    r.Notes = {"欠落 1301,1332", "a\tb\nc"};
    EXPECT_EQ(FormatRunRecord(r),
              "2026-12-04 21:30:00\t2026-12-04 21:33:05\tdownload\tsource=http://127.0.0.1:8787\toutcome=skipped"
              "\trequests=180\tretries=2\tstored=3599\tskipped=1002.dat (大きさが3700バイトではありません: 12バイト)"
              "\tnotes=欠落 1301,1332 / a b c\terror=-");

    // Read back field by field; a value that holds "=" keeps it.
    r.Error = "HTTP 500 a=b";
    const auto line = ParseRunLogLine(FormatRunRecord(r));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Start, "2026-12-04 21:30:00");
    EXPECT_EQ(line->End, "2026-12-04 21:33:05");
    EXPECT_EQ(line->Command, "download");
    EXPECT_EQ(line->Source, "http://127.0.0.1:8787");
    EXPECT_EQ(line->Outcome, "skipped");
    EXPECT_EQ(line->Requests, "180");
    EXPECT_EQ(line->Retries, "2");
    EXPECT_EQ(line->Stored, "3599");
    EXPECT_EQ(line->Skipped, "1002.dat (大きさが3700バイトではありません: 12バイト)");
    EXPECT_EQ(line->Notes, "欠落 1301,1332 / a b c");
    EXPECT_EQ(line->Error, "HTTP 500 a=b");
}

TEST(RunLog, LinesOfAnotherShapeAreNotRead) {
    for (const char* line : {"", "written by hand", "2026-12-04 21:30:00\t2026-12-04 21:33:05\tdownload\tsource=x",
                             "a\tb\tc\tsource=\toutcome=\trequests=\tretries=\tstored=\tskipped=\tnotes=\terr=",
                             "a\tb\tc\tsource=\toutcome=\trequests=\tretries=\tstored=\tskipped=\tnotes=\terror=\textra"}) {
        EXPECT_FALSE(ParseRunLogLine(line)) << line;
    }
}

TEST(RunLog, SecretsNeverReachTheLog) {
    struct Case {
        const char* text;
        const char* secret;  // must be gone
        const char* kept;    // must stay
    };
    const Case cases[] = {
        {"Internet Error(http://taro:hunter2@proxy.example:8080)", "hunter2", "taro:***@proxy.example:8080"},
        {"proxy taro:hunter2@10.0.0.1:3128 refused", "hunter2", "10.0.0.1:3128"},
        {"GET /v1/prices?code=7203&apikey=AbC123xyz&date=20261204", "AbC123xyz", "code=7203"},
        {"token=eyJhbGciOi.payload.sig", "eyJhbGciOi", "token=***"},
        {"/cgi-bin/Mirolanda.cgi?USER=taro&SIGN=s3cr3t&REQ=List", "s3cr3t", "USER=taro"},
        {"{\"refreshToken\":\"r-e-f\",\"mailaddress\":\"a@b\"}", "r-e-f", "refreshToken"},
        {"Authorization: Bearer eyJ0eXAiOiJKV1Qi", "eyJ0eXAiOiJKV1Qi", "Authorization: Bearer ***"},
    };
    for (const Case& c : cases) {
        const std::string redacted = RedactSecrets(c.text);
        EXPECT_EQ(redacted.find(c.secret), std::string::npos) << redacted;
        EXPECT_NE(redacted.find(c.kept), std::string::npos) << redacted;
    }
    // Texts without secrets stay as they are.
    for (const char* plain : {"http://127.0.0.1:8787/q?s=1000+1001&d=v2", "Internet Error(HTTP 503)",
                              "応答が途絶えました (30 秒間受信なし)", "2026-12-04 21:30:00"}) {
        EXPECT_EQ(RedactSecrets(plain), plain);
    }
}

TEST(RunLog, RotatesAtOneMegabyteKeepingThreeGenerationsAndReadsTheTailAcrossThem) {
    TempFolder dir;
    const fs::path folder = dir / "not" / "yet";  // made on the first line
    const std::string big(400 * 1024, 'x');
    for (int i = 0; i < 12; ++i) AppendRunLogLine(folder, std::to_string(i) + big);
    EXPECT_LE(fs::file_size(folder / "Mirolanda.log"), kRunLogRotateBytes);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(fs::exists(folder / ("Mirolanda.log." + std::to_string(n)))) << n;
    EXPECT_FALSE(fs::exists(folder / "Mirolanda.log.4"));

    const auto tail = ReadRunLogTail(folder, 3);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[0].substr(0, 2), "9x");  // from the previous generation
    EXPECT_EQ(tail[2].substr(0, 2), "11");
    EXPECT_TRUE(ReadRunLogTail(dir / "none").empty());

    AppendRunLogLine(dir.Path(), "proxy http://u:pw@h:1");
    EXPECT_EQ(ReadAll(dir / "Mirolanda.log"), "proxy http://u:***@h:1\n");
}

}  // namespace
}  // namespace mirolanda::platform
