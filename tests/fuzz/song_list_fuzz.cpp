// Drives the music chooser's song list over a music library made from the
// input: songs with names of any length (past the 255 characters the
// library passes on), content of any kind and count (-1 before platform
// version 3), touches, taps on the bar, going back, the now-playing
// notification, redraws and drawing on either landscape side.
//
// Input: byte 0 the number of songs (0 to 63), then per song its title,
// artist and album (a 2-byte length below 300, then that many bytes), then
// the operations, each a byte and the bytes it reads.
#include "tests/fuzz/FuzzTarget.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/PlatformServices.h"
#include "game/core/ShellServices.h"
#include "game/input/TouchScreenBase.h"
#include "game/music/CSongListView.h"
#include "game/music/MPFunctions.h"
#include "game/music/cMediaPlayer.h"
#include "tests/support/FakeMusicLibrary.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/RecordingVideoDriver.h"

namespace
{

// Turns the input into a music library and a run of operations on the song list. This cursor feeds
// both phases and gives zeros once the bytes run out, so decoding can stop anywhere. The library
// is set first, then the media player is initialised and created, and then the list asks that
// player for its group count. The list, player, library pointer, rotation and system version are
// all global, so the target puts them back before it returns. The driver, font files and touch
// screen are made once and kept.
struct SCursor
{
    const uint8_t* At;
    const uint8_t* End;
    bool more() const { return At < End; }
    uint8_t next() { return At < End ? *At++ : 0; }
    // Two bytes shifted down by 32768 cover -32768 to 32767, so negative rows, counts and offsets
    // can occur. The value -1 is 32767 - 32768.
    int32_t number() { return static_cast<int32_t>(next() << 8 | next()) - 32768; }
    std::wstring name()
    {
        // The remainder allows lengths from 0 to 299, which reaches past 255.
        const size_t length = static_cast<size_t>(next() << 8 | next()) % 300;
        std::wstring out;
        // An input that ends early gives a shorter name. Each byte becomes a character from 0x20
        // to 0x11F, so no name holds a NUL.
        while (out.size() < length && more())
            out += static_cast<wchar_t>(0x20 + next() % 0x2000);
        return out;
    }
};

test::RecordingVideoDriver* setUp()
{
    static test::RecordingVideoDriver* driver = nullptr;
    // Everything below runs once per process; later inputs get the same driver.
    if (driver)
        return driver;
    setGameLogSink([](const char*, void*) {}, nullptr);
    driver = new test::RecordingVideoDriver();
    driver->Recording = false;
    static test::MovieFiles* files = new test::MovieFiles();
    files->useSans();
    Application::GetInstance()->m_TouchScreen = new TouchScreenBase();
    return driver;
}

void append(std::vector<uint8_t>& out, const std::string& text)
{
    // The high byte comes first: a text of 290 characters starts with 1 and 34, as 256 + 34 is
    // 290.
    out.push_back(static_cast<uint8_t>(text.size() >> 8));
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::RecordingVideoDriver* driver = setUp();
    Application* hub = Application::GetInstance();
    SCursor in{data, data + size};
    test::FakeMusicLibrary library;
    // Stops at the announced number or at the end of the input, so a large count with few bytes
    // gives few songs.
    for (int songs = in.next() % 64; songs > 0 && in.more(); --songs) {
        SMediaItem song;
        song.Title = in.name();
        song.Artist = in.name();
        song.AlbumTitle = in.name();
        library.Songs.push_back(song);
    }
    // The library is a local of this function, so the global pointer set here must be cleared
    // before returning.
    MP_SetLibrary(&library);
    cMediaPlayer::Initialize();
    hub->m_MediaPlayer = new cMediaPlayer(2, 3);
    // Touch state is not part of a list object, so a drag left from the previous input would carry
    // over without this.
    CSongListView::resetTouchState();
    slist = new CSongListView(60, 62, 300, 217, 28, 16, 60, 28, 300, 24);
    slist->SetContent(0, hub->m_MediaPlayer->GetNumberOfGroups());
    slist->SetVisible(true);
    // The touch clock moves on by 16 for each touch, so times always rise within an input.
    long now = 1000;
    // Ends with the input, after 300 operations, or once going back has deleted the list.
    for (int steps = 0; in.more() && steps < 300 && slist; ++steps) {
        switch (in.next() % 10) {
        case 0: {
            const int kind = in.next() % 6;
            hub->m_MediaPlayer->SetMainQueryType(1 + in.next() % 9);
            // An odd byte passes the player's real group count. An even one passes a number from
            // the input, which may be negative or far above the number of songs.
            slist->SetContent(kind, (in.next() & 1) ? hub->m_MediaPlayer->GetNumberOfGroups()
                                                    : in.number());
            break;
        }
        case 1: {
            STTouch touch;
            // A single id, so all touches belong to one finger; phases may come in any order, such
            // as a move with no start.
            touch.touchId = 1;
            touch.phase = in.next() % 3;
            // The remainder keeps the sign, so x runs from -599 to 599 and y from -399 to 399,
            // which includes points off the screen.
            touch.x = in.number() % 600;
            touch.y = in.number() % 400;
            now += 16;
            hub->m_TouchScreen->consume(&touch, now);
            break;
        }
        case 2:
            // The row is set directly, so the tap may meet a row that the list does not have.
            slist->m_selectedRow = in.number();
            slist->tapEvent();
            break;
        case 3:
            // When the list reports that it is done, it is deleted here and the pointer cleared,
            // which also ends the loop.
            if (slist->backEvent()) {
                delete slist;
                slist = nullptr;
            }
            break;
        case 4:
            slist->Update();
            break;
        case 5:
            screen_rotate = (in.next() & 1) ? 90 : 270;
            slist->draw(driver);
            break;
        case 6:
            if (library.LastPlayer)
                library.LastPlayer->changeState(in.next() % 4);
            break;
        case 7:
            // The empty check protects the remainder below from dividing by zero.
            if (library.LastPlayer && !library.Songs.empty())
                library.LastPlayer->setNowPlayingItem(
                    library.Songs[in.next() % library.Songs.size()]);
            break;
        case 8:
            // One version on each side of 3, since the meaning of the count depends on it. It
            // stays in force for the operations that follow.
            setSystemVersion((in.next() & 1) ? "2.2" : "3.1");
            break;
        default:
            // Writes the offsets directly, to reach positions that no drag would leave, and then
            // has the list update from them.
            slist->m_scrollOffset = in.number();
            slist->m_dragOffset = in.number();
            slist->m_refreshCount = 1;
            slist->Update();
            break;
        }
    }
    // The pointer is already null if going back deleted the list, and deleting null does nothing.
    delete slist;
    slist = nullptr;
    hub->m_TouchScreen->cancelAll();
    // The operations may have changed the version, so the next input starts again from 3.0.
    setSystemVersion("3.0");
    delete hub->m_MediaPlayer;
    hub->m_MediaPlayer = nullptr;
    // The songs die with this function, so the global must let go of them first.
    MP_SetLibrary(nullptr);
    MP_Initialize();
    screen_rotate = 270;
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // Thirty songs, one name past 255 characters; browse, drag, tap, play,
    // draw on both sides, go back.
    std::vector<uint8_t> road{30};
    for (int i = 0; i < 30; ++i) {
        append(road, i == 3 ? std::string(290, 'T') : "Song " + std::to_string(i));
        append(road, "Artist " + std::to_string(i % 4));
        append(road, "Album " + std::to_string(i % 5));
    }
    // The first operations are 4, an update, and then 5 with 0, which draws with screen_rotate at
    // 270.
    const std::vector<uint8_t> ops{4, 5,   0, 1,   2, 1,   1, 0,   0,   200, 0, 160, 1,   2,
                                   0, 200, 0, 100, 1, 1,   0, 200, 0,   100, 4, 2,   128, 3,
                                   5, 1,   0, 2,   2, 1,   0, 2,   128, 0,   4, 7,   1,   4,
                                   5, 0,   3, 3,   9, 120, 0, 128, 0,   6,   0, 8,   1,   0,
                                   0, 1,   1, 4,   5, 1,   8, 0,   0,   5,   2, 255, 255, 4};
    // The operations must follow the last album directly, since the target reads them from
    // wherever the songs end.
    road.insert(road.end(), ops.begin(), ops.end());
    seeds.push_back(road);
    // No songs, and a count of -1.
    seeds.push_back({0, 0, 1, 0, 127, 255, 4, 5, 0, 2, 128, 0, 3});
    return seeds;
}
