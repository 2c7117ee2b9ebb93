// Serves the input as "profile.sav", "forget.sav" and "trophy.sav", saves
// over the profile, reads both and forgets the profile's password, and marks
// and binds trophies over them.
#include "tests/fuzz/FuzzTarget.h"

#include <memory>
#include <vector>

#include "online/game/CVantor.h"
#include "online/save/ISecretStore.h"
#include "tests/fuzz/OnlineFuzz.h"
#include "tests/support/OnlineTest.h"

// Puts the same bytes under three save names and runs the profile calls, then the trophy calls,
// against a fake secret store. The profile is written again before each stage, because the stage
// before may have changed it. The input's length, not its content, picks the variants of the first
// save.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static test::FakeSecretStore secrets;
    vantor::setSecretStore(&secrets);
    CVantor::ResetOwedClears();
    // A save reads what the file remembers first, with and without a store.
    test::writeOnlineFuzzFile("profile.sav", data, size);
    test::writeOnlineFuzzFile("forget.sav", data, size);
    // A 68-byte input saves with the store available and a true first argument; a 17-byte one
    // saves without the store.
    secrets.Available = size % 2 == 0;
    bool kept = false;
    CVantor::SaveUserInfo(size % 3 != 0, "c", "p", 1, &kept);
    secrets.Available = true;
    test::writeOnlineFuzzFile("profile.sav", data, size);
    char name[16], password[8];
    int value = 0;
    CVantor::ReadUserInfo(name, sizeof(name), password, sizeof(password), &value);
    // The smallest buffers, with room for a terminator alone, and no place for the value.
    CVantor::ReadUserInfo(name, 1, password, 1, nullptr);
    test::writeOnlineFuzzFile("profile.sav", data, size);
    CVantor::ForgetUserPassword();

    test::writeOnlineFuzzFile("trophy.sav", data, size);
    const int account = CVantor::ReadTrophyAccount();
    // The caller owns the returned array and frees it with delete[].
    std::unique_ptr<unsigned char[]> marks(CVantor::LoadTrophyData(account));
    CVantor::NotifyTrophy(size % 1005);
    // One more than the account read, so the binding meets a file that names another.
    CVantor::BindTrophyAccount(account + 1);
    marks.reset(CVantor::LoadTrophyData(account + 1));
    vantor::setSecretStore(nullptr);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<uint8_t> profile(68, 0);
    const char header[] = "_Vantor_Profile_Head_V_0.0.0.1";
    // 30 characters and the terminating zero, so the next field starts at byte 31.
    std::copy(header, header + 31, profile.begin());
    profile[31] = 1;
    profile[32] = 'c';
    profile[48] = 'p';
    profile[64] = 9;
    std::vector<uint8_t> trophy(1024, 0);
    const char trophyHeader[] = "_Trophy_Header_";
    std::copy(trophyHeader, trophyHeader + 15, trophy.begin());
    trophy[15] = 7;
    trophy[19] = 1;
    return {profile, trophy, std::vector<uint8_t>(profile.begin(), profile.begin() + 40),
            std::vector<uint8_t>(trophy.begin(), trophy.begin() + 17)};
}
