/*
 * Stores the player's settings, levels, recipe results and achievements in an SQLite save, and
 * keeps the run going when that save fails. An operation runs its statements inside guarded, under
 * a Hold on the shared connection. When one fails, troubleOf judges the save file, and recover
 * repairs the situation by a new file, a converted copy or a database in memory; then the
 * operation runs again. Call open before the rest: it fills the settings and makes missing tables.
 * Files moved aside are listed beside the save until takeNotice has handed out their notice.
 */
#include "game/save/GameSetting.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Paths.h"
#include "game/core/PlatformServices.h"
#include "game/save/CppSQLite3Buffer.h"
#include "game/save/CppSQLite3Exception.h"
#include "game/save/DBObject.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"
#include "game/text/StringManager.h"

// Table names enter statements as quoted identifiers ("%w" doubles any
// quote), never as bare text.

namespace
{

const char* const SaveName = "record.db";

//! How long an operation waits for a lock another program holds on the
//! save: a moment of the game's thread, after which the run goes on
//! without the file.
const int BusyWait = 250;

//! The save's path; when the data folder gives no usable one, what it would
//! be, for the player to be told.
std::string savePath()
{
    // The joined path is for messages and file checks; Hold asks for the usable path itself and
    // refuses an empty one.
    const char* path = extractUsrPath(SaveName);
    return path[0] ? std::string(path) : std::string(getUserDataPath()) + SaveName;
}

//! The list of kept files the player has not been told of, beside the save.
std::string untoldList(const std::string& path)
{
    return path + ".notice";
}

//! Where the copy of a save of a newer format is written before it takes
//! the save's place.
std::string copyPath(const std::string& path)
{
    return path + ".new";
}

// Decides what may be done with a path: File can be examined, Nothing leaves room for a new save,
// and Other is treated as damage because SQLite must not open it.
enum class Place
{
    Nothing,
    File,
    //! A folder, a pipe, a device, a socket, a link to nothing.
    Other,
    //! It cannot be looked at.
    Unknown
};

//! What lies at the path, looked at and never opened: opening a pipe or a
//! device may wait on it for ever. A link counts as what it leads to.
Place placeOf(const std::string& path, std::string& why)
{
    struct stat info;
    // lstat looks at the link itself and stat at its target. A link to a missing file passes the
    // first and fails the second with ENOENT, so it counts as Other and not as Nothing.
    if (::lstat(path.c_str(), &info) != 0) {
        why = std::strerror(errno);
        return errno == ENOENT || errno == ENOTDIR ? Place::Nothing : Place::Unknown;
    }
    if (::stat(path.c_str(), &info) != 0) {
        why = std::strerror(errno);
        return errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? Place::Other
                                                                     : Place::Unknown;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a file";
        return Place::Other;
    }
    return Place::File;
}

bool taken(const std::string& name)
{
    struct stat info;
    // A name that cannot be looked at counts as taken, so that nothing is moved over it by
    // mistake. A dangling link is taken too.
    return ::lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

//! Holds the shared connection for one operation: the first holder opens
//! the file, the last one closes it. A save kept in memory stays open.
class Hold
{
public:
    // Declare the Hold before any query of the operation: locals are destroyed in reverse order,
    // so the statements are finalized before the last Hold closes the connection.
    Hold()
    {
        if (DBObject::s_opencount == 0 && !DBObject::s_kept) {
            const char* path = extractUsrPath(SaveName);
            if (!path[0])
                throw CppSQLite3Exception(SQLITE_CANTOPEN, "no usable path for record.db");
            std::string why;
            // A missing file passes, and opening creates it. An unknown place passes as well, so
            // that SQLite reports the failure.
            if (placeOf(path, why) == Place::Other)
                throw CppSQLite3Exception(SQLITE_CANTOPEN, ("record.db: " + why).c_str());
            try {
                DBObject::s_db.open(path);
                DBObject::s_db.execDML("PRAGMA CACHE_SIZE=20;");
            } catch (...) {
                // A constructor that throws gets no destructor call, so the half-opened connection
                // is closed here and the count has not yet been raised.
                DBObject::s_db.close();
                throw;
            }
        }
        ++DBObject::s_opencount;
    }
    ~Hold()
    {
        if (--DBObject::s_opencount == 0 && !DBObject::s_kept)
            DBObject::s_db.close();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

void report(const CppSQLite3Exception& e)
{
    gameLog("record.db: %s\n", e.errorMessage());
}

//! Result codes that may mean that the save cannot be read or written,
//! rather than that a statement went wrong.
bool mayBeTrouble(int code)
{
    // Codes outside this list, such as a constraint or a plain SQL error, are logged and answered
    // with the fallback, without touching the file.
    switch (code) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return true;
    default:
        return false;
    }
}

//! Result codes by which SQLite refuses what a file holds.
bool refusesContent(int code)
{
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

//! What a failure says, on one line: SQLite's text for its code where the
//! wrapper has none.
std::string reason(const CppSQLite3Exception& e)
{
    std::string text = e.errorMessage();
    // The wrapper formats "name[code]: text", so a missing text leaves a blank at the end:
    // "SQLITE_BUSY[5]: " becomes "SQLITE_BUSY[5]: database is locked".
    if (!text.empty() && text.back() == ' ')
        text += sqlite3_errstr(e.errorCode());
    return text;
}

//! SQLite's integrity check of the open database, its pages and every
//! index against its table: empty when it reads whole, else its first
//! finding, on one line.
std::string integrityFault(CppSQLite3DB& db)
{
    // The argument 1 stops the check at its first finding. A database that reads whole answers the
    // single row "ok".
    CppSQLite3Query query = db.execQuery("PRAGMA integrity_check(1);");
    const char* answer = query.eof() ? "no answer" : query.fieldValue(0);
    std::string text = answer ? answer : "";
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text == "ok" ? std::string() : text;
}

//! What SQLite finds in the save.
enum class Finding
{
    // No save yet. This is normal at a start, but after a failed operation it means that none
    // could be created.
    Missing,
    Whole,
    //! Its data read whole, its indexes did not: they are built again.
    Mended,
    //! Its content is refused, or it is no file.
    Damaged,
    //! It reads whole but is of a newer write version, which SQLite does
    //! not write.
    Newer,
    //! Its data reads whole but its indexes do not, and it cannot be
    //! written to build them again.
    Unmendable,
    //! It cannot be opened or read for a reason of the system.
    Unavailable
};

//! Builds the indexes of the save again from its data, in place, when the
//! data reads whole.
Finding mend(const std::string& path, const std::string& fault, std::string& why)
{
    why = fault;
    try {
        // A connection of its own is used; the shared one is closed by now, as the failed
        // operation has let go of it.
        CppSQLite3DB db;
        db.setBusyTimeout(DBObject::s_db.busyTimeout());
        db.open(path.c_str());
        // The write lock is taken before anything is rebuilt. The check then runs inside the
        // transaction, so indexes that still do not fit are never committed and the file stays as
        // it was.
        db.execDML("begin immediate;");
        db.execDML("reindex;");
        if (!integrityFault(db).empty())
            return Finding::Damaged;
        db.execDML("commit;");
    } catch (const CppSQLite3Exception& e) {
        // The connection rolls back as it closes.
        if (refusesContent(e.errorCode()) || e.errorCode() == SQLITE_CONSTRAINT)
            return Finding::Damaged;
        why = fault + "; " + reason(e);
        return Finding::Unmendable;
    }
    gameLog("save: %s had damaged indexes (%s): they are built again from its data\n", path.c_str(),
            fault.c_str());
    return Finding::Mended;
}

//! What SQLite finds in the save, which it reads for it and checks whole.
Finding examine(const std::string& path, std::string& why)
{
    switch (placeOf(path, why)) {
    case Place::Nothing:
        return Finding::Missing;
    case Place::Other:
        return Finding::Damaged;
    case Place::Unknown:
        return Finding::Unavailable;
    case Place::File:
        break;
    }
    std::string fault;
    try {
        CppSQLite3DB probe;
        probe.setBusyTimeout(DBObject::s_db.busyTimeout());
        // Opening for reading only makes no file and leaves the examined one unwritten.
        probe.openReadOnly(path.c_str());
        fault = integrityFault(probe);
        // Its copy is built afresh, indexes and all.
        if (probe.writeVersion() > 2) {
            // Tested before the index fault is acted on, because mend would have to write a file
            // that SQLite will not write.
            why = "a newer write version";
            return Finding::Newer;
        }
    } catch (const CppSQLite3Exception& e) {
        why = reason(e);
        return refusesContent(e.errorCode()) ? Finding::Damaged : Finding::Unavailable;
    }
    return fault.empty() ? Finding::Whole : mend(path, fault, why);
}

//! The files SQLite may keep beside a database: they go with it, or a new
//! save would take an old journal for its own.
const char* const SideFiles[] = {"-journal", "-wal", "-shm"};

//! Removes a database SQLite wrote and the files beside it.
void removeDatabase(const std::string& path)
{
    ::unlink(path.c_str());
    // A journal left behind would be taken for that of the next database under this name.
    for (const char* side : SideFiles)
        ::unlink((path + side).c_str());
}

//! A free name beside the save that says what it is,
//! "record.db.<word>-<date>-<time>" ("-2", "-3", ... after it when that is
//! taken), never an earlier one's; "" when there is none.
std::string freeName(const std::string& path, const char* word)
{
    // Zeroed so that a failed time conversion leaves an empty stamp, and the name ends in the
    // dash.
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + word + "-" + stamp;
    // The hundredth try ends in "-100". The stamp's 15 characters and that suffix make 19, within
    // the 24 that readUntold accepts.
    for (int n = 1; n <= 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        bool free = !taken(name);
        // The side names must be free too, since keepAside moves the journal files along under the
        // same name.
        for (const char* side : SideFiles)
            free = free && !taken(name + side);
        if (free)
            return name;
    }
    return std::string();
}

//! The words of the list of untold files, by notice.
const struct
{
    GameSetting::Notice Kind;
    // First word of a line in the list.
    const char* Word;
    // What follows "record.db." in the kept file's name. It must match the word given to keepAside
    // plus a dash, or readUntold drops the line.
    const char* Kept;
} UntoldWords[] = {{GameSetting::Notice::Restarted, "restarted", "damaged-"},
                   {GameSetting::Notice::Copied, "copied", "newer-"}};

//! A regular file of at most `most` bytes, read without waiting on it;
//! false for anything else.
bool readSmall(const std::string& path, size_t most, std::string& text)
{
    // O_NOFOLLOW refuses a link and O_NONBLOCK keeps a pipe from stalling the open. The type is
    // then checked on the opened descriptor, so it is that of the very file being read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              info.st_size <= static_cast<off_t>(most);
    // One byte more than allowed is asked for: with a limit of 4096 the buffer holds 4097, and
    // filling it shows that the file grew after its size was taken.
    text.assign(ok ? most + 1 : 0, '\0');
    size_t got = 0;
    while (ok && got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n >= 0;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return ok && got <= most;
}

//! Writes the text to the path whole, through a file beside it that then
//! takes its place, so that a run killed meanwhile leaves the old one.
bool writeWhole(const std::string& path, const std::string& text)
{
    // For the list of untold files this is "record.db.notice-new", in the same folder, so that the
    // rename stays within one file system.
    const std::string next = path + "-new";
    const int fd = ::open(next.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        // A write may take part of the text, so the loop goes on from where it stopped. An
        // interrupted write is tried again.
        done += ok ? static_cast<size_t>(n) : 0;
    }
    // The descriptor is closed even after a failed write, and an error on closing counts as a
    // failure, so a doubtful file does not replace the old one.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(next.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(next.c_str());
    return ok;
}

//! The first column of the first row as an integer; 0 without a row.
int readInt(const char* sql)
{
    CppSQLite3Query query = DBObject::s_db.execQuery(sql);
    if (query.eof())
        return 0;
    // NULL reads as 0 as well, so callers cannot tell it from a missing row.
    return query.getIntField(0, 0);
}

bool validVersion(const char* version)
{
    if (!version)
        return false;
    const size_t length = std::strlen(version);
    // The version becomes part of five table names, hence the narrow rule: "BETA" passes, while
    // "1.0" fails on its dot.
    if (length < 1 || length > 20)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = version[i];
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

GameSetting::GameSetting() : language(GetDeviceLanguage())
{
    // The connection takes the timeout when it opens, so it is set before the first operation. The
    // examining connections copy it from here.
    DBObject::s_db.setBusyTimeout(BusyWait);
}

const char* GameSetting::getVersion() const
{
    // The build's own number, not the member version, which picks the tables.
    return VERSION_NUMBER;
}

// Each version has five tables of its own: "BETA" gives "setting_BETA", "record_BETA" and so on.
// Changing it redirects later statements and moves no data.
void GameSetting::changeVersion(const char* text)
{
    if (!validVersion(text)) {
        gameLog("record.db: unusable version \"%.40s\", using BETA\n", text ? text : "");
        text = "BETA";
    }
    version = text;
    settingTable = "setting_" + version;
    recordTable = "record_" + version;
    gameTable = "game_" + version;
    recipeTable = "recipe_" + version;
    achievementTable = "achievement_" + version;
}

// Failures

template <typename T, typename F> T GameSetting::guarded(T fallback, F body) const
{
    // The body may run twice, so it must bear repeating. A first failure that recover or mend has
    // dealt with leads to one more run; a second failure is reported and answers the fallback. A
    // locked save, for example, leads to a database in memory, on which the body then runs.
    for (bool first = true;; first = false) {
        try {
            return body();
        } catch (const CppSQLite3Exception& e) {
            // Inside another operation: the outermost one deals with the save.
            if (DBObject::s_opencount > 0 && mayBeTrouble(e.errorCode()))
                throw;
            // By now the body's own Hold is gone, so a count above zero belonged to an outer
            // operation. Faults that are no trouble of the file end here even when nested, and the
            // outer operation goes on.
            std::string why = reason(e);
            // While recover is at work no second recovery starts from the statements it runs
            // itself.
            const Trouble trouble =
                first && !recovering ? troubleOf(e.errorCode(), why) : Trouble::None;
            if (trouble == Trouble::Mended)
                continue;
            // The cast is needed because getters are const, yet a failed read may have to replace
            // the save too.
            if (trouble == Trouble::None ||
                !const_cast<GameSetting*>(this)->recover(why, trouble)) {
                report(e);
                return fallback;
            }
        }
    }
}

// SQLITE_OK stands for the look at the save before its first use; other codes come from a failed
// operation. A save in memory has no file to judge, so it is no trouble.
GameSetting::Trouble GameSetting::troubleOf(int code, std::string& why)
{
    if ((code != SQLITE_OK && !mayBeTrouble(code)) || DBObject::s_kept)
        return Trouble::None;
    // A full disk says enough by itself, and mending would need space as well.
    if (code == SQLITE_FULL)
        return Trouble::Unwritable;
    // A lock another program holds says nothing of the file.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return Trouble::Unavailable;
    std::string found;
    switch (examine(savePath(), found)) {
    case Finding::Damaged:
        why = found;
        return Trouble::Unreadable;
    case Finding::Newer:
        why = found;
        return Trouble::Outdated;
    case Finding::Unavailable:
        why = found;
        return Trouble::Unavailable;
    case Finding::Unmendable:
        why = found;
        return Trouble::Unwritable;
    case Finding::Mended:
        // At a start the mended file is simply used. After a failure the operation has to run
        // again on it.
        return code == SQLITE_OK ? Trouble::None : Trouble::Mended;
    case Finding::Missing:
        // A missing save at a start is a first start. After a failure it means that the file could
        // not be made.
        return code == SQLITE_OK ? Trouble::None : Trouble::Unwritable;
    case Finding::Whole:
        break;
    }
    if (code == SQLITE_OK)
        return Trouble::None;
    // It reads whole now: the operation runs once more.
    if (refusesContent(code))
        return Trouble::Mended;
    // A file or folder that takes no write, or no journal.
    return Trouble::Unwritable;
}

// guarded needs a value to return, so the body is wrapped to answer true; that answer is dropped,
// and failures end in the log.
template <typename F> void GameSetting::guardedVoid(F body) const
{
    guarded(false, [&] {
        body();
        return true;
    });
}

// Replaces the shared connection's save with one that works, following the kind of trouble. True
// means that the interrupted operation can run again. Callers come here with no Hold alive, since
// the connection is closed at once.
bool GameSetting::recover(const std::string& why, Trouble trouble)
{
    const std::string path = savePath();
    DBObject::s_db.close();
    DBObject::s_kept = false;
    recovering = true;
    // The settings of this run stay as the player set them.
    const int run[] = {language, soundVolume, musicVolume, autoReorient, tutorialChoice};
    // At a start there are no choices of this run to save. Values half loaded from the failed save
    // give way to the defaults, and a copied save may then overwrite them.
    if (opening) {
        language = GetDeviceLanguage();
        soundVolume = musicVolume = 50;
        autoReorient = true;
        tutorialChoice = false;
    }
    bool started = false;
    bool copied = false;
    switch (trouble) {
    case Trouble::Unreadable:
        started = restart(path, why);
        break;
    case Trouble::Outdated:
        started = convert(path, why, copied);
        break;
    case Trouble::Unavailable:
        gameLog("save: %s cannot be opened (%s): it stays as it is and this run's save is kept in "
                "memory only\n",
                path.c_str(), why.c_str());
        notify(Notice::Unavailable, path);
        started = startInMemory(path, copied);
        // Nothing could be copied, so the levels this run knows to be open are written into the
        // empty save.
        if (started && !copied)
            reopenLevels();
        break;
    default:
        gameLog("save: %s cannot be written (%s): this run's save is kept in memory only\n",
                path.c_str(), why.c_str());
        notify(Notice::Unwritable, path);
        started = startInMemory(path, copied);
        break;
    }
    // Set before the settings are written, because updateValueInSetting does nothing while it is
    // true.
    openFailed = !started;
    if (started && !opening) {
        ++replaced;
        language = run[0];
        soundVolume = run[1];
        musicVolume = run[2];
        autoReorient = run[3] != 0;
        tutorialChoice = run[4] != 0;
        // The restored settings go into the new save as well, or the next start would read the
        // defaults or the copy's older values.
        updateValueInSetting("sound volume", soundVolume);
        updateValueInSetting("music volume", musicVolume);
        updateValueInSetting("language", language);
        updateValueInSetting("auto reorient", autoReorient ? 1 : 0);
        updateValueInSetting("tutorial", tutorialChoice ? 1 : 0);
        // A new save opens what a first start opens.
        Levels* levels = Application::GetInstance()->m_Levels;
        // A copied save brings its own level rows with it.
        if (!copied && levels)
            levels->unlockOpenLevels();
    }
    recovering = false;
    return started;
}

// Moves an unreadable save aside and begins an empty one. Nothing is copied from it, so a fallback
// into memory starts empty as well.
bool GameSetting::restart(const std::string& path, const std::string& why)
{
    // What the damaged save held open is gone with it.
    openLevels.clear();
    bool copied = false;
    const std::string kept = keepAside(path, "damaged", Notice::Restarted);
    // With the damaged file still in place, no new save may be opened over it.
    if (kept.empty()) {
        gameLog("save: %s cannot be read (%s) and stays as it is: this run's save is kept in "
                "memory only\n",
                path.c_str(), why.c_str());
        notify(Notice::Unreadable, path);
        return startInMemory(std::string(), copied);
    }
    gameLog("save: %s cannot be read (%s): it is kept as %s and a new save is started\n",
            path.c_str(), why.c_str(), kept.c_str());
    if (startOnFile()) {
        // Told after the new save stands. Both notices on this path name the kept file, so taking
        // either one also strikes it from the untold list.
        notify(Notice::Restarted, kept);
        return true;
    }
    gameLog("save: no new save can be written at %s: this run's save is kept in memory only\n",
            path.c_str());
    // Told once, as it is: no new save was started.
    notify(Notice::Unreadable, kept);
    return startInMemory(std::string(), copied);
}

// Turns a save of a newer write version into one that can be written. The copy is finished first,
// then the original moves aside, then the copy takes its place, so a run stopped at any step
// leaves the progress in at least one file.
bool GameSetting::convert(const std::string& path, const std::string& why, bool& copied)
{
    const std::string fresh = copyPath(path);
    // A leftover of an earlier try would make VACUUM INTO refuse the target.
    removeDatabase(fresh);
    try {
        CppSQLite3DB source;
        source.setBusyTimeout(DBObject::s_db.busyTimeout());
        source.openReadOnly(path.c_str());
        source.copyTo(fresh.c_str());
    } catch (const CppSQLite3Exception& e) {
        removeDatabase(fresh);
        // Content that cannot be copied is damage after all, so the save is handled as unreadable.
        if (refusesContent(e.errorCode()))
            return restart(path, reason(e));
        gameLog("save: %s is of a newer format (%s) and no new save can be written (%s): this "
                "run's save is kept in memory only\n",
                path.c_str(), why.c_str(), reason(e).c_str());
        notify(Notice::Unwritable, path);
        return startInMemory(path, copied);
    }
    const std::string kept = keepAside(path, "newer", Notice::Copied);
    if (kept.empty()) {
        removeDatabase(fresh);
        gameLog("save: %s is of a newer format (%s) and cannot be moved aside: this run's save is "
                "kept in memory only\n",
                path.c_str(), why.c_str());
        notify(Notice::Unwritable, path);
        return startInMemory(path, copied);
    }
    // The next start puts the copy in place should this one fail.
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        gameLog("save: the copy of %s cannot take its place (%s): this run's save is kept in "
                "memory only\n",
                path.c_str(), std::strerror(errno));
        notify(Notice::Unwritable, path);
        // The save's own name is empty at this point, so the progress is read from the file just
        // moved aside.
        return startInMemory(kept, copied);
    }
    gameLog("save: %s is of a newer format, which this game reads but cannot write (%s): it is "
            "kept as %s and its progress is copied into a new save\n",
            path.c_str(), why.c_str(), kept.c_str());
    notify(Notice::Copied, kept);
    // Keeps recover from opening the first levels again over the copied rows.
    copied = true;
    if (startOnFile())
        return true;
    notify(Notice::Unwritable, path);
    return startInMemory(path, copied);
}

bool GameSetting::startOnFile()
{
    try {
        // Called without guarded, so that a failure comes back as false and the caller can turn to
        // memory.
        return prepareTables();
    } catch (const CppSQLite3Exception& e) {
        report(e);
        return false;
    }
}

bool GameSetting::startInMemory(const std::string& copyOf, bool& copied)
{
    CppSQLite3DB& db = DBObject::s_db;
    // Reset first, so that a caller's earlier true does not outlive a copy that fails here.
    copied = false;
    try {
        db.close();
        db.openInMemory();
        // From here on Hold neither opens the file nor closes this connection. Closing it would
        // lose the save, which exists nowhere else.
        DBObject::s_kept = true;
        std::string why;
        if (!copyOf.empty() && placeOf(copyOf, why) == Place::File) {
            try {
                db.copyFrom(copyOf.c_str());
                copied = true;
            } catch (const CppSQLite3Exception& e) {
                gameLog("save: %s cannot be copied (%s): a new save is started in memory\n",
                        copyOf.c_str(), reason(e).c_str());
                // The failed copy may have left pages behind, so the database is replaced by an
                // empty one.
                db.close();
                db.openInMemory();
            }
        }
        // Hold sets this when it opens the file, a step that is skipped for a kept connection.
        db.execDML("PRAGMA CACHE_SIZE=20;");
        return prepareTables();
    } catch (const CppSQLite3Exception& e) {
        report(e);
        return false;
    }
}

void GameSetting::reopenLevels()
{
    // Walks a copy, because unlockLevel inserts into openLevels itself.
    const std::set<std::string> open = openLevels;
    for (const std::string& level : open)
        unlockLevel(level.c_str());
}

// Answers the new path, or an empty string when the file did not move. The caller must then leave
// the file alone.
std::string GameSetting::keepAside(const std::string& path, const char* word, Notice notice)
{
    const std::string name = freeName(path, word);
    if (name.empty()) {
        gameLog("save: no free name to keep %s under\n", path.c_str());
        return std::string();
    }
    // Written first: a run killed once the file has moved still leaves the
    // player to be told.
    const SNotice kept{notice, name};
    // Should the run end before the move, readUntold finds no file under the listed name and drops
    // the line.
    writeUntold(path, &kept);
    if (::rename(path.c_str(), name.c_str()) != 0) {
        gameLog("save: cannot move %s to %s: %s\n", path.c_str(), name.c_str(),
                std::strerror(errno));
        // The move failed, so the list is written again without the new entry.
        writeUntold(path);
        return std::string();
    }
    for (const char* side : SideFiles) {
        const std::string from = path + side;
        // A side file that will not move is logged, and the save still counts as kept.
        if (taken(from) && ::rename(from.c_str(), (name + side).c_str()) != 0)
            gameLog("save: cannot move %s aside: %s\n", from.c_str(), std::strerror(errno));
    }
    untold.push_back(kept);
    return name;
}

void GameSetting::writeUntold(const std::string& path, const SNotice* more) const
{
    std::string text;
    const auto line = [&](const SNotice& notice) {
        // Writes lines such as "restarted record.db.damaged-" followed by the stamp, with the file
        // name alone and no folder. Notices without a word in the table leave no line.
        for (const auto& words : UntoldWords) {
            if (words.Kind == notice.Kind)
                text += std::string(words.Word) + " " +
                        notice.Path.substr(notice.Path.rfind('/') + 1) + "\n";
        }
    };
    for (const SNotice& notice : untold)
        line(notice);
    if (more)
        line(*more);
    const std::string list = untoldList(path);
    // An empty list is removed instead of written, and one that was not there to begin with is no
    // failure.
    if (text.empty() ? ::unlink(list.c_str()) != 0 && errno != ENOENT : !writeWhole(list, text))
        gameLog("save: the list of kept files %s cannot be written: %s\n", list.c_str(),
                std::strerror(errno));
}

void GameSetting::readUntold(const std::string& path)
{
    untold.clear();
    const std::string list = untoldList(path);
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string save = path.substr(folder.size());
    std::string text;
    struct stat info;
    const bool listed = ::lstat(list.c_str(), &info) == 0;
    // A few lines at most; anything longer is no list of ours.
    if (listed && readSmall(list, 4096, text)) {
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            // A last line without its line end may be cut short, so it is not used.
            if (end == std::string::npos)
                break;
            const std::string entry = text.substr(at, end - at);
            at = end + 1;
            for (const auto& words : UntoldWords) {
                // For a restarted save the line must begin with "restarted record.db.damaged-".
                const std::string start = std::string(words.Word) + " " + save + "." + words.Kept;
                if (entry.compare(0, start.size(), start) != 0)
                    continue;
                const std::string stamp = entry.substr(start.size());
                const std::string name = folder + entry.substr(entry.find(' ') + 1);
                // The rest may hold digits and dashes alone, at most 24 of them, so a line cannot
                // lead out of the save's folder. A file that is gone needs no telling.
                if (stamp.empty() || stamp.size() > 24 ||
                    stamp.find_first_not_of("0123456789-") != std::string::npos || !taken(name))
                    continue;
                untold.push_back({words.Kind, name});
                notify(words.Kind, name);
            }
        }
    }
    // A copy of a newer save that a killed run made but did not put in
    // place takes it now; one it left unfinished goes.
    const std::string fresh = copyPath(path);
    if (taken(fresh)) {
        // A Copied entry that survived the checks shows that the old save did move aside. With the
        // save's own name free, the run ended between the two renames of convert, and the copy is
        // complete.
        const bool done = std::any_of(untold.begin(), untold.end(), [](const SNotice& notice) {
            return notice.Kind == Notice::Copied;
        });
        if (done && !taken(path) && ::rename(fresh.c_str(), path.c_str()) == 0)
            gameLog("save: the copy of %s made by the last run takes its place\n", path.c_str());
        else
            removeDatabase(fresh);
    }
    // Written back without the lines that were refused; the list goes away when none is left.
    if (listed)
        writeUntold(path);
}

void GameSetting::notify(Notice notice, const std::string& path)
{
    // One notice of each kind is queued per run, so repeated failures do not repeat the message.
    // Further files of that kind stay on the untold list for a later run.
    bool& told = noticed[static_cast<int>(notice)];
    if (told)
        return;
    told = true;
    notices.push_back({notice, path});
}

GameSetting::Notice GameSetting::takeNotice(std::string& path)
{
    // The path is left as it was when there is nothing to tell.
    if (notices.empty())
        return Notice::None;
    const SNotice first = notices.front();
    notices.erase(notices.begin());
    path = first.Path;
    // Taking the notice counts as telling the player, so entries with its path leave the list on
    // disk too. They are matched by path because the kind may differ from the one written.
    const auto told = std::remove_if(untold.begin(), untold.end(),
                                     [&](const SNotice& notice) { return notice.Path == path; });
    if (told != untold.end()) {
        untold.erase(told, untold.end());
        writeUntold(savePath());
    }
    return first.Kind;
}

bool GameSetting::open()
{
    // Cleared first, because recreateTable refuses to work while it is set and a first start could
    // then make no tables.
    openFailed = false;
    opening = true;
    // Must come before the save is examined, as it may put a finished copy in the save's place.
    readUntold(savePath());
    std::string why;
    // The file is judged before it is used, so damage is found here and not halfway through a
    // game.
    const Trouble trouble = troubleOf(SQLITE_OK, why);
    openFailed = trouble == Trouble::None ? !guarded(false, [this] { return prepareTables(); })
                                          : !recover(why, trouble);
    opening = false;
    return !openFailed;
}

bool GameSetting::prepareTables()
{
    // One Hold spans the whole preparation. The operations nested in it share the connection and
    // pass trouble with the file up to the caller.
    Hold hold;
    CppSQLite3DB& db = DBObject::s_db;
    CppSQLite3Buffer sql;

    // The version row decides the names of the other five tables, so it is read before them.
    if (db.tableExists("common")) {
        CppSQLite3Query query = db.execQuery("select * from common;");
        while (!query.eof()) {
            const std::string name = query.getStringField("name", "");
            if (name == "version")
                changeVersion(query.getStringField("value", ""));
            query.nextRow();
        }
    } else {
        try {
            // One transaction, so a run stopped midway leaves no "common" table without its
            // version row.
            db.execDML("begin transaction;");
            db.execDML("create table common(name char(20) primary key, value char(20));");
            db.execDML(
                sql.format("insert into common (name, value) values ('version', %Q);", "BETA"));
            db.execDML("commit transaction;");
        } catch (const CppSQLite3Exception& e) {
            // Trouble with the file goes up to whoever can recover; other faults end the
            // preparation with false.
            if (mayBeTrouble(e.errorCode()))
                throw;
            report(e);
            return false;
        }
        changeVersion("BETA");
    }
    // The table may be there without a version row, and the table names below would then be
    // incomplete.
    if (version.empty())
        changeVersion("BETA");

    if (db.tableExists(settingTable.c_str())) {
        // The statement is compiled before the buffer is used again, and it ends with this block,
        // before tables are dropped or created below.
        CppSQLite3Query query =
            db.execQuery(sql.format("select * from \"%w\";", settingTable.c_str()));
        while (!query.eof()) {
            // Unknown names are skipped, and a setting without a row keeps the value the member
            // has.
            const std::string name = query.getStringField("name", "");
            const int value = query.getIntField("value", 0);
            if (name == "music volume")
                musicVolume = value;
            else if (name == "sound volume")
                soundVolume = value;
            else if (name == "language")
                language = value;
            else if (name == "auto reorient")
                autoReorient = value != 0;
            else if (name == "tutorial")
                tutorialChoice = value != 0;
            query.nextRow();
        }
    } else {
        try {
            db.execDML("begin transaction;");
            db.execDML(sql.format("create table \"%w\" (name char(20) primary key, value int);",
                                  settingTable.c_str()));
            // The same defaults that recover gives the members at a start; the rows and the
            // members must agree, since the new rows are not read back here.
            const std::pair<const char*, int> rows[] = {{"sound volume", 50},
                                                        {"music volume", 50},
                                                        {"language", GetDeviceLanguage()},
                                                        {"auto reorient", 1},
                                                        {"tutorial", 0}};
            for (const auto& row : rows)
                db.execDML(sql.format("insert into \"%w\" (name, value) values (%Q, %d);",
                                      settingTable.c_str(), row.first, row.second));
            db.execDML("commit transaction;");
        } catch (const CppSQLite3Exception& e) {
            if (mayBeTrouble(e.errorCode()))
                throw;
            report(e);
            return false;
        }
    }

    // A table is made when it is missing and left alone otherwise. The first failure stops the
    // rest.
    if (!db.tableExists(recordTable.c_str()) && !createRecordTableAndDeletePrev())
        return false;
    if (!db.tableExists(gameTable.c_str()) && !createGameTableAndDeletePrev())
        return false;
    if (!db.tableExists(recipeTable.c_str()) && !createRecipeTableAndDeletePrev())
        return false;
    if (!db.tableExists(achievementTable.c_str()) && !createAchievementTableAndDeletePrev())
        return false;
    return true;
}

// Settings

void GameSetting::updateValueInSetting(const char* name, int value)
{
    // Without a save the setting still holds for this run, as the setters keep it in the member.
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (name, value) values (%Q, %d);",
                       settingTable.c_str(), name, value));
    });
}

void GameSetting::setSoundVolume(int volume)
{
    const int previous = soundVolume;
    // The member changes before the write: if the write leads to a recovery, recover stores the
    // members, and the new value must be among them.
    soundVolume = volume;
    updateValueInSetting("sound volume", volume);
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer) {
        player->SetSoundEffectVolume(volume);
        // The sound comes after the new volume is in force, so the player hears the result; an
        // unchanged volume stays silent.
        if (volume != previous)
            player->Play(SND::SFX_MENU_CONFIRM, -1, 1.0f, 0);
    }
}

void GameSetting::setMusicVolume(int volume)
{
    musicVolume = volume;
    updateValueInSetting("music volume", volume);
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer)
        player->SetMusicVolume(volume);
}

void GameSetting::setLanguage(int value)
{
    language = value;
    // A negative value selects pack 0 but is stored as given: -1 shows pack 0 and the row holds
    // -1.
    if (StringManager* strings = Application::GetInstance()->m_Strings)
        strings->switchPack(static_cast<StringManager::LanguagePack>(value < 0 ? 0 : value));
    updateValueInSetting("language", value);
}

void GameSetting::setAutoReorient(bool enable)
{
    autoReorient = enable;
    updateValueInSetting("auto reorient", enable ? 1 : 0);
    EnableAutorotate(enable);
}

void GameSetting::setTutorialChoice(bool always)
{
    // True makes doesGameNeedTutorial answer true for every game, whatever its own row says.
    tutorialChoice = always;
    updateValueInSetting("tutorial", always ? 1 : 0);
}

// Tutorials

bool GameSetting::doesGameNeedTutorial(const char* game) const
{
    if (tutorialChoice)
        return true;
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(
            sql.format("select tutorial from \"%w\" where game = %Q;", gameTable.c_str(), game));
        // A game asked about for the first time needs its tutorial, and a row with 1 is written
        // for it. The answer is the same when no row can be written.
        if (query.eof()) {
            query.finalize();
            if (!openFailed)
                DBObject::s_db.execDML(
                    sql.format("insert or replace into \"%w\" (game, tutorial) values (%Q, 1);",
                               gameTable.c_str(), game));
            return true;
        }
        return query.getIntField(0, 0) != 0;
    });
}

void GameSetting::turnTutorialOffForGame(const char* game)
{
    // Without a save nothing is remembered, so the tutorial will be asked for again.
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (game, tutorial) values (%Q, 0);",
                       gameTable.c_str(), game));
    });
}

// Levels

bool GameSetting::isLevelUnlocked(const char* level) const
{
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(sql.format(
            "select unlocked from \"%w\" where level = %Q;", recordTable.c_str(), level));
        if (query.eof()) {
            query.finalize();
            // Gives an unknown level its row. The write is nested in this Hold, so trouble with
            // the file comes back to this operation's guarded.
            const_cast<GameSetting*>(this)->lockLevel(level);
            return false;
        }
        const bool unlocked = query.getIntField(0, 0) == 1;
        query.finalize();
        // Remembered for reopenLevels, should the save become unavailable during the run.
        if (unlocked)
            openLevels.insert(level);
        return unlocked;
    });
}

void GameSetting::lockLevel(const char* level)
{
    // Forgotten before the write, so a recovery during it does not open the level again.
    openLevels.erase(level);
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (level, unlocked) values (%Q, %d);",
                       recordTable.c_str(), level, 0));
    });
}

void GameSetting::unlockLevel(const char* level)
{
    // Remembered even when it cannot be stored; lockLevel and a reset take it out again.
    openLevels.insert(level);
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        DBObject::s_db.execDML(
            sql.format("insert or replace into \"%w\" (level, unlocked) values (%Q, %d);",
                       recordTable.c_str(), level, 1));
    });
}

bool GameSetting::isPrevLevelFinish(const char* level) const
{
    // Answers whether the level before this one is complete, and when it is, unlocks this level as
    // a side effect.
    return guarded(false, [&] {
        Hold hold;
        const Levels* levels = Application::GetInstance()->m_Levels;
        const LevelInformation* previous = levels ? levels->getPrevLevel(level) : nullptr;
        // The rule reads five recipes; a level with fewer cannot meet it.
        if (!previous || previous->recipes.size() < 5)
            return false;
        const std::vector<std::string>& r = previous->recipes;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(
            sql.format("select count(), sum(rankCookTour) from \"%w\" where (name = %Q or name = "
                       "%Q or name = %Q or name = %Q or name = %Q) and rankCookTour>0;",
                       recipeTable.c_str(), r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str(),
                       r[4].c_str()));
        if (query.eof())
            return false;
        const int count = query.getIntField(0, 0);
        const int stars = query.getIntField(1, 0);
        gameDebug("--------------get > 0 rank recipes count %d, all star = %d\n", count, stars);
        // All five recipes need a rank above 0, and their ranks must add up to 8 or more: 2, 2, 2,
        // 1, 1 is enough, while 2, 2, 1, 1, 1 makes 7 and is not.
        const bool finished = count == 5 && stars > 7;
        // Ended before unlockLevel writes over the same connection.
        query.finalize();
        if (finished)
            const_cast<GameSetting*>(this)->unlockLevel(level);
        return finished;
    });
}

void GameSetting::finishAllLevels()
{
    // Kept as a row of the record table under a name of its own, beside the real levels.
    unlockLevel("LEVEL_ALL");
}

bool GameSetting::hadAllLevelBeenFinishedBefore() const
{
    // Goes through the level lookup, so the first question stores a locked row for "LEVEL_ALL".
    return isLevelUnlocked("LEVEL_ALL");
}

// Recipes

int GameSetting::readRecipeValue(const char* column, const char* recipe) const
{
    // The column name is pasted in as bare text, so it must come from the code itself; the recipe
    // is quoted. A recipe without a row gives 0.
    return guarded(0, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        return readInt(sql.format("select %s from \"%w\" where name = %Q;", column,
                                  recipeTable.c_str(), recipe));
    });
}

int GameSetting::getRecipeRankInCookTour(const char* recipe) const
{
    return readRecipeValue("rankCookTour", recipe);
}

int GameSetting::getRecipeRankInInstant(const char* recipe) const
{
    return readRecipeValue("rankInstant", recipe);
}

int GameSetting::getRecipeHighscoreInCookTour(const char* recipe) const
{
    return readRecipeValue("highscoreCookTour", recipe);
}

int GameSetting::getRecipeHighscoreInInstant(const char* recipe) const
{
    return readRecipeValue("highscoreInstant", recipe);
}

int GameSetting::getRecipeShowMedal(const char* recipe)
{
    return guarded(0, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(sql.format(
            "select showmedal from \"%w\" where name = %Q;", recipeTable.c_str(), recipe));
        if (query.eof())
            return 0;
        const int value = query.getIntField(0, 0);
        // Reading uses the flag up: the first call answers it and sets it to 0, and later calls
        // answer 0 until a better instant rank raises it again.
        if (value != 0 && !openFailed) {
            CppSQLite3Buffer update;
            DBObject::s_db.execDML(update.format("update \"%w\" set showmedal = 0 where name = %Q",
                                                 recipeTable.c_str(), recipe));
        }
        return value;
    });
}

int GameSetting::getThreeStarRecipeCount()
{
    return guarded(0, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        // Counts instant ranks of exactly 3; ranks from the cook tour play no part.
        return readInt(
            sql.format("select count() from \"%w\" where rankInstant = 3;", recipeTable.c_str()));
    });
}

// Stores a value when it beats the one held: 3 replaces 2, while 2 or 1 leaves it. The two formats
// take their arguments in different orders, update as table, value, recipe and insert as table,
// recipe, value, so a new format must follow its own order or the variadic call reads the wrong
// types.
void GameSetting::keepBest(const char* column, const char* recipe, int value, const char* update,
                           const char* insert)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(sql.format(
            "select %s from \"%w\" where name = %Q;", column, recipeTable.c_str(), recipe));
        if (!query.eof()) {
            const int stored = query.getIntField(0, 0);
            query.finalize();
            if (stored < value)
                DBObject::s_db.execDML(sql.format(update, recipeTable.c_str(), value, recipe));
        } else {
            // A recipe without a row gets one even for the value 0. The read ends before the write
            // in both branches.
            query.finalize();
            DBObject::s_db.execDML(sql.format(insert, recipeTable.c_str(), recipe, value));
        }
    });
}

// The value's place in the insert must match its column: here the third, rankCookTour, with the
// other results starting at 0.
void GameSetting::setRecipeRankInCookTour(const char* recipe, int rank)
{
    keepBest("rankCookTour", recipe, rank, "update \"%w\" set rankCookTour = %d where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, 0, %d, 0, 0, 0);");
}

// A better instant rank also raises showmedal, which getRecipeShowMedal reports once. So does the
// first row of a recipe.
void GameSetting::setRecipeRankInInstant(const char* recipe, int rank)
{
    keepBest("rankInstant", recipe, rank,
             "update \"%w\" set rankInstant = %d, showmedal = 1 where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, %d, 0, 0, 0, 1);");
}

// The score has a column apart from the rank, so a better score leaves both ranks and the medal
// flag alone.
void GameSetting::setRecipeHighscoreInCookTour(const char* recipe, int score)
{
    keepBest("highscoreCookTour", recipe, score,
             "update \"%w\" set highscoreCookTour = %d where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, 0, 0, %d, 0, 0);");
}

void GameSetting::setRecipeHighscoreInInstant(const char* recipe, int score)
{
    keepBest("highscoreInstant", recipe, score,
             "update \"%w\" set highscoreInstant = %d where name = %Q;",
             "insert into \"%w\" (name, rankInstant, rankCookTour, highscoreCookTour, "
             "highscoreInstant, showmedal) values (%Q, 0, 0, 0, %d, 0);");
}

// Achievements

bool GameSetting::isAchievementUnlocked(int achievement)
{
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        // An achievement without a row counts as locked.
        return readInt(sql.format("select unlocked from \"%w\" where achievement = %d;",
                                  achievementTable.c_str(), achievement)) != 0;
    });
}

void GameSetting::unlockAchievement(int achievement)
{
    if (openFailed)
        return;
    guardedVoid([&] {
        Hold hold;
        CppSQLite3Buffer sql;
        CppSQLite3Query query = DBObject::s_db.execQuery(
            sql.format("select unlocked from \"%w\" where achievement = %d;",
                       achievementTable.c_str(), achievement));
        const bool exists = !query.eof();
        query.finalize();
        // The usual row exists from recreateTable, and the insert serves a number that has none.
        // Unlocking twice changes nothing.
        if (exists)
            DBObject::s_db.execDML(
                sql.format("update \"%w\" set unlocked = 1 where achievement = %d;",
                           achievementTable.c_str(), achievement));
        else
            DBObject::s_db.execDML(
                sql.format("insert into \"%w\" (achievement, unlocked) values (%d, 1);",
                           achievementTable.c_str(), achievement));
    });
}

// Tables

bool GameSetting::recreateTable(const std::string& table, const char* create, bool achievements)
{
    // Refusing here also makes prepareTables fail if a table is missing while the store is marked
    // as failed.
    if (openFailed)
        return false;
    return guarded(false, [&] {
        Hold hold;
        CppSQLite3Buffer sql;
        // What the table held is lost, so prepareTables comes here only for tables it did not
        // find.
        DBObject::s_db.execDML(sql.format("drop table if exists \"%w\";", table.c_str()));
        DBObject::s_db.execDML(sql.format(create, table.c_str()));
        if (achievements) {
            // Rows 0 to 15 start locked.
            for (int achievement = 0; achievement < 16; ++achievement)
                DBObject::s_db.execDML(
                    sql.format("insert into \"%w\" (achievement, unlocked) values (%d, 0);",
                               table.c_str(), achievement));
        }
        return true;
    });
}

// Every level row is gone afterwards, including "LEVEL_ALL", and a level reads as locked until it
// is unlocked again.
bool GameSetting::createRecordTableAndDeletePrev()
{
    return recreateTable(recordTable,
                         "create table \"%w\" (level char(20) primary key, unlocked int);", false);
}

bool GameSetting::createGameTableAndDeletePrev()
{
    return recreateTable(gameTable,
                         "create table \"%w\" (game char(20) primary key, tutorial int);", false);
}

// Columns are named in the inserts of the recipe setters, so their order there need not follow
// this one; the names must.
bool GameSetting::createRecipeTableAndDeletePrev()
{
    return recreateTable(
        recipeTable,
        "create table \"%w\" (name char(20) primary key, rankInstant int, "
        "rankCookTour int, highscoreInstant int, highscoreCookTour, showmedal int);",
        false);
}

// The one table that starts with rows in it.
bool GameSetting::createAchievementTableAndDeletePrev()
{
    return recreateTable(achievementTable,
                         "create table \"%w\" (achievement int primary key, unlocked int);", true);
}

void GameSetting::resetAllButGameSetting()
{
    // Emptied as well, or a later recovery through reopenLevels would bring the old progress back.
    openLevels.clear();
    // Settings and achievements stay. The tables are replaced in turn, and a failure leaves those
    // after it untouched.
    if (createRecordTableAndDeletePrev() && createGameTableAndDeletePrev())
        createRecipeTableAndDeletePrev();
    // The new record table is empty, so the first level is opened again to give the player a place
    // to start.
    unlockLevel("Level_1");
}
