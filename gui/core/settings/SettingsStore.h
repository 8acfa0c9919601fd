// The settings file "data": one line of compact GBK JSON whose members "1" to "5" hold the settings
// documents of the five positions, and the settings message that hands one position's document to the
// engine. The program has one store, a member of its application object, handed to the windows and the
// engine router in their contexts.
//
// The store keeps the last root it read from the file in memory, with the file's identity at that read
// (device, inode, size, modification and change times). A robot's ready report is answered on the
// engine's dispatch thread while the engine's locks are held: there the file costs one stat() as long
// as it is unchanged, and is read again only when something else (an editor, a copy) changed it since.
// The construction reads it once on the GUI thread, so the first ready reports are answered from
// memory too. A stat rather than a file watcher: an edit is seen by the very next report, with no
// event-loop delay in which the old settings would go out, and no watch to lose when an editor or the
// store itself replaces the file by renaming a new one over it. The store's own writes drop the copy:
// what a robot receives is always the parse of the bytes on disk, exactly as when every report read
// the file.
//
// Threads: the settings window calls loadPosition, savePosition and writeDefaultSettingsFile on the GUI
// thread; sendPositionSettings runs on the GUI thread after a save and on the engine's dispatch thread
// when a robot announces its player. m_fileLock guards every open-read-write-close of the file (so a
// reader never sees the file half replaced by a writer), the copy in memory and the commit gate. The
// engine is called outside that lock.
#pragma once

#include <json/value.h>

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Mutex.h"

// The settings file's name; the program keeps it in its working directory.
inline constexpr const char* kSettingsFileName = "data";
// Five positions' settings take about 15 KB. A bigger file is not read: it is not one the program
// wrote, and reading it would stall the engine's dispatch thread, which answers the ready reports.
inline constexpr long long kMaxSettingsFileBytes = 1 << 20;

class SettingsStore {
public:
    // Receives the settings message text (compact JSON ending in a line feed). The program's store
    // hands it to its engine handle's onCommand; the settings tests record it.
    using EngineSink = std::function<void(const std::string& message)>;
    // Called after the new content is written and before it replaces the old file; returning false
    // abandons the write. A seam for tests that interrupt a save; the program sets none.
    using CommitGate = std::function<bool()>;

    // What reading the file gave. A file that is not one token of JSON holding an object cannot be
    // read as the settings file: ParseError when its bytes were kept first as "data.bad-<time>" (or it
    // held nothing worth keeping), Unkept when no copy could be made; savePosition then leaves it
    // alone rather than lose the other positions' settings. Unreadable: something is there under the
    // file's name that cannot be read (its permissions, a directory, a link that leads nowhere
    // readable); it is left as it is, never replaced with defaults, and no message is sent.
    enum class ReadStatus { Ok, ParseError, Unkept, Unreadable };

    SettingsStore(std::string path, EngineSink sink);

    const std::string& path() const { return m_path; }

    // LoadSettings' file part: creates the file with defaults when it is missing or empty, then reads
    // and parses it. `document` receives the position's member, or null when it is missing or the
    // file is unreadable (ParseError or Unkept, which the window reports). `keptAs` receives the
    // absolute path of the copy of an unparsable file, or the file's own for an Unreadable one, or stays
    // empty.
    ReadStatus loadPosition(int position, Json::Value& document, std::string* keptAs = nullptr)
        EXCLUDES(m_fileLock);

    // SaveSettings' file part: reads the file, replaces the position's member with `document` and
    // keeps every other member; on ParseError only this position's member is written, after the old
    // file was kept (`keptAs`); on Unkept and Unreadable nothing is written. The new file replaces the old one whole
    // or not at all (DurableFile). `written` tells whether the file was replaced; `writeError` receives
    // why a write failed (the system's text, such as "No space left on device").
    ReadStatus savePosition(int position, const Json::Value& document, bool* written = nullptr,
                            std::string* keptAs = nullptr, std::string* writeError = nullptr) EXCLUDES(m_fileLock);
    // savePosition for several positions in one write of the file (a copy to other positions): every
    // member of `documents` is replaced, every other member kept as it was read.
    ReadStatus savePositions(const std::map<int, Json::Value>& documents, bool* written = nullptr,
                             std::string* keptAs = nullptr, std::string* writeError = nullptr) EXCLUDES(m_fileLock);

    // Creates or replaces the file with the default document under each of "1" to "5". False, and
    // `error` the reason, when the new file could not be written (the old one is then kept).
    bool writeDefaultSettingsFile(std::string* error = nullptr) EXCLUDES(m_fileLock);

    // Why the settings could not be sent: `reason` for the user ("文件为空", "Is a directory", ...) and
    // the file's state then (its identity and that reason), which stays the same as long as the file
    // does, so a caller can say it once per state.
    struct SendFailure {
        std::string reason;
        std::string fileState;
    };

    // Reads the file (creating it with defaults when missing; from memory while it is unchanged) and
    // sends {"cmd":4,"confs":<member or null>,"robotId":position} to the engine sink. Sends nothing when
    // the file is empty, does not parse, cannot be read or is larger than kMaxSettingsFileBytes. True
    // when a message was sent; otherwise `failure` says why.
    bool sendPositionSettings(int position, SendFailure* failure = nullptr) EXCLUDES(m_fileLock);

    void setCommitGate(CommitGate gate) EXCLUDES(m_fileLock);

    // The reading rule on bytes already in memory, the same the file operations use: `root` receives the
    // object of positions that the first whitespace-delimited token of `bytes` holds; false, and `root`
    // null, when there is no token or it is not such an object. No file is touched.
    static bool parseSettingsText(std::string_view bytes, Json::Value& root);
    // The position's member of a root so read, or null when it lacks one.
    static Json::Value positionDocument(const Json::Value& root, int position);
    // Whether the bytes of an unreadable file are kept aside before it is replaced: anything but blanks.
    static bool worthKeeping(std::string_view bytes);
    // The file's text for a root: compact JSON on one line, with every blank inside a string written as
    // \u0020, so that the file is one token and reads back as the same root (a blank comes in only
    // escaped, from a file edited by hand, and a raw one would end the token there).
    static std::string settingsText(const Json::Value& root);

private:
    // What stat() says of the file; equal identities mean the bytes read before are still there.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const FileIdentity& other) const;
    };
    struct ReadCopy {
        FileIdentity identity;
        Json::Value root;
    };
    static std::optional<FileIdentity> identityOf(const std::string& path);
    // The file's identity as it is now (or that nothing is there) with `reason`: equal texts, the same
    // failure of the same file.
    std::string fileStateText(const std::string& reason) const;

    enum class TokenStatus { Missing, Empty, Read, Unreadable };
    // What the last read found, and why it failed (empty when it did not).
    struct ReadOutcome {
        TokenStatus status = TokenStatus::Missing;
        std::string reason;
    };
    // `reason` receives why an Unreadable file could not be read.
    TokenStatus readToken(std::string& token, std::string& reason) const;
    static std::string firstToken(std::istream& in);
    static bool parseToken(const std::string& token, Json::Value& root);
    // Reads and parses the file as it is now and keeps the root in memory; `status` says what the read
    // found. No file is created.
    bool readFresh(Json::Value& root, TokenStatus& status) REQUIRES(m_fileLock);
    // Reads and parses, or takes the copy in memory while the file is unchanged; creates the file with
    // defaults first when it is missing (and, when `emptyMeansDefaults`, when it is empty).
    bool readRoot(Json::Value& root, bool emptyMeansDefaults) REQUIRES(m_fileLock);
    // Empty when the file was replaced, else the reason.
    std::string writeRoot(const Json::Value& root) REQUIRES(m_fileLock);
    std::string writeDefaultsLocked() REQUIRES(m_fileLock);
    // After a failed read: copies the file's bytes to "<path>.bad-<yyyyMMdd-HHmmss>" beside it, unless
    // it holds nothing but blanks or that copy exists already.
    ReadStatus keepUnreadable(std::string* keptAs) REQUIRES(m_fileLock);

    const std::string m_path;
    const EngineSink m_sink;
    Mutex m_fileLock;
    CommitGate m_commitGate GUARDED_BY(m_fileLock);
    std::optional<ReadCopy> m_copy GUARDED_BY(m_fileLock);  // the last root read, while the file has it
    ReadOutcome m_lastRead GUARDED_BY(m_fileLock);          // what the last read of the file found
    std::string m_keptBytes GUARDED_BY(m_fileLock);         // the bytes of the last copy made...
    std::string m_keptPath GUARDED_BY(m_fileLock);          // ...and where it went
};
