/*
 * Logs every play request, then stores id and repeat at matching indexes unless the id is
 * negative.
 */
#include "tests/support/RecordingSoundPlayer.h"

namespace test
{

int RecordingSoundPlayer::Play(int id, int repeat, float volume, int unused)
{
    Calls.push_back("play " + std::to_string(id) + " " + std::to_string(repeat));
    if (id >= 0) {
        Played.push_back(id);
        Repeats.push_back(repeat);
    }
    return 0;
}

} // namespace test
