// The main object's save files: "profile.sav" and "trophy.sav" in the
// section's save folder, both readable by the player alone and replaced
// whole on every write.
#include <cstdio>
#include <cstring>
#include <new>

#include "online/game/CVantor.h"
#include "online/platform/VantorPlatform.h"
#include "online/portable/VantorPortable.h"
#include "online/save/ISecretStore.h"
#include "online/save/PrivateFile.h"

namespace
{

using namespace vantor;

const char ProfileFile[] = "profile.sav";
const char ProfileHeader[] = "_Vantor_Profile_Head_V_0.0.0.1";
const int ProfileHeaderSize = 31;
const int ProfileFlag = 31;
const int ProfileName = 32;
const int ProfilePassword = 48;
const int ProfileValue = 64;
const int ProfileField = 16;

const char TrophyFile[] = "trophy.sav";
const char TrophyHeader[] = "_Trophy_Header_";
const int TrophyHeaderSize = 15;
const int TrophyAccount = 15;
const int TrophyMarks = 19;
const int TrophyCount = 1005;
const int TrophyFileSize = 1024;

//! Reads up to capacity bytes of a save file; -1 when it does not open.
int readSave(const char* name, unsigned char* buffer, int capacity)
{
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), name);
    const int handle = path[0] ? QV_API_FILE_OPEN(path, "rb") : 0;
    if (!handle)
        return -1;
    const int length = QV_API_FILE_GET_LENGTH(handle);
    const int read = QV_API_FILE_READ(buffer, 1, length < capacity ? length : capacity, handle);
    QV_API_FILE_CLOSE(handle);
    return read;
}

bool writeSave(const char* name, const void* data, size_t size, const char* failure)
{
    char path[1024];
    VTRGetSaveFilePath(path, sizeof(path), name);
    if (writePrivateFile(path, data, size))
        return true;
    QV_DEBUG_OUT(failure, name);
    return false;
}

int32_t readInt(const unsigned char* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

void writeInt(unsigned char* p, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(uint32_t(value) >> (8 * i));
}

//! "profile.sav" with the name (at most 15 bytes) and, only when given, the
//! password field of an earlier version as it was read.
bool writeProfile(bool remembered, const char* name, const unsigned char* clear, int value)
{
    unsigned char bytes[ProfileValue + 4] = {};
    std::memcpy(bytes, ProfileHeader, ProfileHeaderSize);
    bytes[ProfileFlag] = remembered ? 1 : 0;
    if (name)
        std::memcpy(bytes + ProfileName, name, strnlen(name, ProfileField - 1));
    if (clear)
        std::memcpy(bytes + ProfilePassword, clear, ProfileField);
    size_t size = ProfileValue;
    if (value > 0) {
        writeInt(bytes + ProfileValue, value);
        size += 4;
    }
    const bool written = writeSave(ProfileFile, bytes, size, "SaveProfile(), Error   file %s \n");
    std::memset(bytes, 0, sizeof(bytes));
    return written;
}

void copyField(char* out, int size, const unsigned char* field)
{
    const size_t length = strnlen(reinterpret_cast<const char*>(field), ProfileField);
    const size_t n = length < size_t(size - 1) ? length : size_t(size - 1);
    std::memcpy(out, field, n);
    out[n] = 0;
}

//! What "profile.sav" holds: the name, whether a password is kept for it,
//! and the password field (set only by an earlier version, which kept the
//! password there).
struct SProfile
{
    bool Flag = false;
    char Name[ProfileField + 1] = {};
    unsigned char Clear[ProfileField] = {};

    ~SProfile() { std::memset(Clear, 0, sizeof(Clear)); }
};

void readProfile(SProfile& profile)
{
    unsigned char bytes[ProfileValue + 4] = {};
    const int length = readSave(ProfileFile, bytes, sizeof(bytes));
    if (length > ProfileHeaderSize && std::memcmp(bytes, ProfileHeader, ProfileHeaderSize) == 0) {
        profile.Flag = bytes[ProfileFlag] != 0;
        copyField(profile.Name, sizeof(profile.Name), bytes + ProfileName);
        std::memcpy(profile.Clear, bytes + ProfilePassword, ProfileField);
    }
    std::memset(bytes, 0, sizeof(bytes));
}

// "forget.sav": the names whose password the store is still to forget,
// because it could not be reached when the player let them go; 16 bytes a
// name, the oldest dropped past the last.
const char ForgetFile[] = "forget.sav";
const int ForgetNames = 16;

struct SOwed
{
    char Names[ForgetNames][ProfileField + 1] = {};
    int Count = 0;

    bool holds(const char* name) const
    {
        for (int i = 0; i < Count; ++i)
            if (std::strcmp(Names[i], name) == 0)
                return true;
        return false;
    }
};

void readOwed(SOwed& owed)
{
    unsigned char bytes[ForgetNames * ProfileField] = {};
    const int length = readSave(ForgetFile, bytes, sizeof(bytes));
    for (int at = 0; at + ProfileField <= length; at += ProfileField) {
        copyField(owed.Names[owed.Count], ProfileField + 1, bytes + at);
        if (owed.Names[owed.Count][0] && !owed.holds(owed.Names[owed.Count]))
            ++owed.Count;
    }
}

void writeOwed(const SOwed& owed)
{
    if (owed.Count == 0) {
        char path[1024];
        VTRGetSaveFilePath(path, sizeof(path), ForgetFile);
        if (path[0])
            std::remove(path);
        return;
    }
    unsigned char bytes[ForgetNames * ProfileField] = {};
    for (int i = 0; i < owed.Count; ++i)
        std::memcpy(bytes + i * ProfileField, owed.Names[i],
                    strnlen(owed.Names[i], ProfileField - 1));
    writeSave(ForgetFile, bytes, size_t(owed.Count) * ProfileField,
              "SaveProfile(), Error   file %s \n");
}

//! The store forgets the name's password; when it cannot be told and may
//! keep one (owe), it is told later and the password is not read meanwhile.
void forget(ISecretStore* store, bool available, const char* name, bool owe)
{
    if (!name[0] || (available && store->clear(name)) || !owe)
        return;
    SOwed owed;
    readOwed(owed);
    if (owed.holds(name))
        return;
    if (owed.Count == ForgetNames) {
        std::memmove(owed.Names[0], owed.Names[1], sizeof(owed.Names[0]) * (ForgetNames - 1));
        --owed.Count;
    }
    std::memcpy(owed.Names[owed.Count++], name, ProfileField + 1);
    writeOwed(owed);
}

//! Tells the store what it owes; except is kept in it since (it replaced
//! whatever the store held) and owes nothing more.
void settleOwed(ISecretStore* store, const char* except)
{
    SOwed owed;
    readOwed(owed);
    SOwed left;
    for (int i = 0; i < owed.Count; ++i) {
        const bool kept = except && std::strcmp(owed.Names[i], except) == 0;
        if (!kept && !store->clear(owed.Names[i]))
            std::memcpy(left.Names[left.Count++], owed.Names[i], ProfileField + 1);
    }
    if (left.Count != owed.Count)
        writeOwed(left);
}

bool trophyHeaderRight(const unsigned char* bytes, int length)
{
    return length >= TrophyHeaderSize && std::memcmp(bytes, TrophyHeader, TrophyHeaderSize) == 0;
}

} // namespace

bool CVantor::SaveUserInfo(bool remember, const char* name, const char* password, int value,
                           bool* kept)
{
    char user[ProfileField + 1] = {};
    if (name)
        std::memcpy(user, name, strnlen(name, ProfileField - 1));
    // Without a password (a save of the name and the tick alone) what is
    // kept for the name stays as it is.
    unsigned char secret[ProfileField] = {};
    if (remember && password)
        std::memcpy(secret, password, strnlen(password, ProfileField - 1));
    ISecretStore* store = secretStore();
    const bool available = store->available();
    // A password stored replaces the one the store held for the name.
    const bool stored =
        secret[0] && available && store->store(user, reinterpret_cast<const char*>(secret));
    if (available)
        settleOwed(store, stored ? user : nullptr);
    SProfile before;
    readProfile(before);
    const bool same = before.Flag && std::strcmp(before.Name, user) == 0;

    bool flag = stored;
    const unsigned char* clear = nullptr;
    if (!stored && remember && same) {
        if (!before.Clear[0]) {
            // The store keeps the name's password while it cannot take a new
            // one; should that be an old one, the service's refusal forgets it.
            flag = true;
        } else if (!secret[0] || std::memcmp(before.Clear, secret, sizeof(secret)) == 0) {
            // A password an earlier version kept in the file stays there
            // until a store takes it, while it is the one signed in with.
            flag = true;
            clear = before.Clear;
        }
    }
    if (!remember)
        forget(store, available, user, same);
    // The profile remembers one name: a password kept for another goes.
    if (before.Flag && std::strcmp(before.Name, user) != 0)
        forget(store, available, before.Name, true);
    if (kept)
        *kept = flag;
    if (secret[0] && !flag)
        QV_DEBUG_OUT("SaveProfile(), the password cannot be kept: only the name is remembered\n");
    const bool written = writeProfile(flag, user, clear, value);
    std::memset(secret, 0, sizeof(secret));
    return written;
}

bool CVantor::ReadUserInfo(char* name, int nameSize, char* password, int passwordSize, int* value,
                           bool* remembered)
{
    if (!name || nameSize <= 0 || !password || passwordSize <= 0)
        return false;
    unsigned char bytes[ProfileValue + 4] = {};
    const int length = readSave(ProfileFile, bytes, sizeof(bytes));
    if (length < 0) {
        QV_DEBUG_OUT("LoadProfile(), File %s not found \n", ProfileFile);
        return false;
    }
    if (length <= ProfileHeaderSize || std::memcmp(bytes, ProfileHeader, ProfileHeaderSize) != 0)
        return false;
    std::memset(name, 0, size_t(nameSize));
    std::memset(password, 0, size_t(passwordSize));
    const bool flagged = bytes[ProfileFlag] != 0;
    if (remembered)
        *remembered = flagged;
    const int stored = length > ProfileValue ? readInt(bytes + ProfileValue) : 0;
    if (value)
        *value = stored;
    copyField(name, nameSize, bytes + ProfileName);

    char user[ProfileField + 1] = {};
    copyField(user, sizeof(user), bytes + ProfileName);
    ISecretStore* store = secretStore();
    if (store->available())
        settleOwed(store, nullptr);
    const unsigned char* clear = bytes + ProfilePassword;
    if (clear[0] && !flagged) {
        // A password in clear that was not to be remembered leaves the file.
        writeProfile(false, user, nullptr, stored);
    } else if (clear[0]) {
        // A file of an earlier version keeps the password in clear: it moves
        // to the store, and stays as it is until a store can take it.
        copyField(password, passwordSize, clear);
        char secret[ProfileField + 1] = {};
        copyField(secret, sizeof(secret), clear);
        if (store->available() && store->store(user, secret))
            writeProfile(true, user, nullptr, stored);
        std::memset(secret, 0, sizeof(secret));
    } else if (flagged) {
        char secret[ProfileField + 1] = {};
        if (store->available() && store->lookup(user, secret, sizeof(secret)))
            copyField(password, passwordSize, reinterpret_cast<const unsigned char*>(secret));
        std::memset(secret, 0, sizeof(secret));
    }
    std::memset(bytes, 0, sizeof(bytes));
    return true;
}

int CVantor::ReadTrophyAccount()
{
    unsigned char bytes[TrophyMarks] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    return length >= TrophyMarks ? readInt(bytes + TrophyAccount) : -1;
}

bool CVantor::BindTrophyAccount(int account)
{
    unsigned char bytes[TrophyFileSize] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    // Marks bound to an account stay with it; those of a file that is not
    // a trophy file are none.
    if (length >= 0 && (!trophyHeaderRight(bytes, length) ||
                        (length >= TrophyMarks && readInt(bytes + TrophyAccount) != -1)))
        std::memset(bytes + TrophyMarks, 0, TrophyCount);
    std::memcpy(bytes, TrophyHeader, TrophyHeaderSize);
    writeInt(bytes + TrophyAccount, account);
    writeSave(TrophyFile, bytes, sizeof(bytes), "BindTrophyAccount(), Error creating file %s \n");
    return true;
}

unsigned char* CVantor::LoadTrophyData(int account)
{
    unsigned char bytes[TrophyFileSize] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    if (length < TrophyMarks || !trophyHeaderRight(bytes, length) ||
        readInt(bytes + TrophyAccount) != account)
        return nullptr;
    unsigned char* marks = new (std::nothrow) unsigned char[TrophyCount];
    if (marks)
        std::memcpy(marks, bytes + TrophyMarks, TrophyCount);
    return marks;
}

bool CVantor::NotifyTrophy(int index)
{
    if (index < 0 || index >= TrophyCount)
        return false;
    unsigned char bytes[TrophyFileSize] = {};
    const int length = readSave(TrophyFile, bytes, sizeof(bytes));
    if (length < 0)
        QV_DEBUG_OUT("[NotifyTrophy] No trophy profile, Create a new profile!\n");
    if (length < TrophyMarks || !trophyHeaderRight(bytes, length)) {
        if (length >= 0)
            QV_DEBUG_OUT("[NotifyTrophy] Header check failed! Clear ALL RECORD!\n");
        std::memset(bytes, 0, sizeof(bytes));
        std::memcpy(bytes, TrophyHeader, TrophyHeaderSize);
        writeInt(bytes + TrophyAccount, -1);
    }
    bytes[TrophyMarks + index] = 1;
    return writeSave(TrophyFile, bytes, sizeof(bytes),
                     "SaveTrophyData(), Error creating file %s \n");
}
