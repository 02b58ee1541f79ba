// The run log "Mirolanda.log" in the program folder: one line per command that went to the
// network or filed history files, so what happened on earlier evenings can be looked up.
// Rotated at 1 MB, three earlier generations kept (Mirolanda.log.1 … .3). UTF-8, LF. Secrets
// (a proxy's password, API keys and tokens) are blanked out before a line is written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Date.h"

namespace mirolanda::platform {

inline constexpr std::string_view kRunLogName = "Mirolanda.log";
inline constexpr size_t kRunLogRotateBytes = 1u << 20;
inline constexpr int kRunLogGenerations = 3;

// What one command did. Empty texts and lists are written as "-".
struct RunRecord {
    DateTime Start;
    DateTime End;
    std::string Command;  // "download", "file", "intraday", …
    std::string Source;   // where the data came from: the site's address, or the files filed
    std::string Outcome;  // "ok", "skipped" (done, some files left alone), "failed"
    long Requests = 0;
    long Retries = 0;
    long Stored = 0;                    // issues filed into history files
    std::vector<std::string> Skipped;   // "1002.dat (why)"
    std::vector<std::string> Notes;     // e.g. "欠落 1301,1332" after a download
    std::string Error;                  // the technical error text, as the HTTP client or the file system gave it
};

// One line, without its line end:
// start<TAB>end<TAB>command<TAB>source=…<TAB>outcome=…<TAB>requests=N<TAB>retries=N<TAB>stored=N
// <TAB>skipped=…<TAB>notes=…<TAB>error=…   (times "yyyy-mm-dd hh:mm:ss"; list items joined
// by " / "; TABs and line ends inside a value become blanks; secrets redacted).
std::string FormatRunRecord(const RunRecord& record);

// The text with secrets replaced by "***": the password of "scheme://user:password@host",
// the value of key=value pairs and JSON members whose name says key, token, password, secret
// or sign, and the credentials of an "Authorization:" header.
std::string RedactSecrets(std::string_view text);

// A line of the log read back into its fields, as text ("-" where the record had nothing).
struct RunLogLine {
    std::string Start, End, Command, Source, Outcome, Requests, Retries, Stored, Skipped, Notes, Error;
};

// Splits a line written by FormatRunRecord. A line of another shape (written by hand, or
// cut short) gives nothing.
std::optional<RunLogLine> ParseRunLogLine(std::string_view line);

// Appends the record's line to programFolder/Mirolanda.log, rotating first when the file
// would pass 1 MB. Creates the folder. Throws FileError.
void AppendRunRecord(const std::filesystem::path& programFolder, const RunRecord& record);
// Appends a ready line (redacted all the same); for callers with a line of their own.
void AppendRunLogLine(const std::filesystem::path& programFolder, std::string_view line);

// The last `count` lines of the log, oldest first, reaching into the previous generation when
// the current file has fewer. No file: no lines.
std::vector<std::string> ReadRunLogTail(const std::filesystem::path& programFolder, size_t count = 50);

// "yyyy-mm-dd hh:mm:ss".
std::string FormatLogTime(const DateTime& time);

}  // namespace mirolanda::platform
