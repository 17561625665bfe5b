#include <gtest/gtest.h>

#include "app/cabinet_controls.h"
#include "app/movie_session.h"
#include "app/rewind_history.h"
#include "testing/scripted_game.h"
#include "tests/app/bundled_board.h"

namespace {

using Playback = MovieSession::Playback;
using Bytes = std::vector<uint8_t>;

// The emulator's frame as the session sees it: the board runs, the
// controls (the movie's while it plays) go on, the session records and
// checks, the history keeps the frame.
Playback frame(BundledBoard& game, MovieSession& session, RewindHistory& history, uint8_t live) {
    game.board().runFrame();
    const uint8_t controls = session.controls(live);
    applyControls(game.board(), controls);
    const Playback playback = session.afterFrame(game.board(), controls);
    history.push(game.board());
    return playback;
}

void rewind(BundledBoard& game, MovieSession& session, RewindHistory& history, uint32_t frames) {
    const uint32_t gone = history.rewind(frames);
    history.restoreNewest(game.board());
    session.rewound(gone);
}

// Recorded with rewinds, played back with rewinds, played on live after its
// end: the movie is the run as played, its playback meets every checksum
// and reaches the recorded end, and then the live controls take over.
TEST(MovieSession, RecordingAndPlayingAcrossRewinds) {
    ScopedWorkDir dir;
    const std::string path = (dir.path() / "run.kuvmovie").string();
    Bytes recordedEnd;
    uint32_t recordedFrames = 0;
    {
        BundledBoard game(KUV_BUNDLED_PAC);
        ASSERT_TRUE(game.loaded());
        MovieSession session;
        RewindHistory history;
        history.push(game.board());
        session.record(path, game.board(), game.romSet(), movie::Start::PowerOn);
        for (uint32_t i = 1; i <= 500; ++i) {
            ASSERT_EQ(frame(game, session, history, scriptedGameControls(i)), Playback::None);
            if (i == 200 || i == 400) rewind(game, session, history, 77);
        }
        EXPECT_EQ(session.recordedFrames(), 500u - 2 * 77);
        recordedEnd = game.snapshot();
        recordedFrames = game.board().getFrameCount();
        ASSERT_EQ(session.finishRecording(), movie::Problem::None);
        EXPECT_FALSE(session.recording());
    }
    ASSERT_EQ(recordedFrames, 500u - 2 * 77);

    BundledBoard game(KUV_BUNDLED_PAC);
    MovieSession session;
    RewindHistory history;
    ASSERT_EQ(session.play(path, game.romSet(), game.board()), movie::Problem::None);
    ASSERT_EQ(session.checkStart(game.board()), Playback::Playing);
    history.push(game.board());
    Playback last = Playback::Playing;
    uint32_t frames = 0;
    // The live controls differ from the movie's throughout: they must not
    // count until the movie has ended.
    while (last == Playback::Playing) {
        last = frame(game, session, history, kControlDown);
        if (++frames == 150) rewind(game, session, history, 100);
    }
    EXPECT_EQ(last, Playback::Finished);
    EXPECT_EQ(session.playedFrames(), recordedFrames);
    EXPECT_EQ(game.board().getFrameCount(), recordedFrames);
    EXPECT_TRUE(game.snapshot() == recordedEnd);
    EXPECT_FALSE(session.playing());
    EXPECT_EQ(session.controls(kControlDown), kControlDown);
    EXPECT_EQ(frame(game, session, history, kControlDown), Playback::None);
}

// A board that leaves the run desyncs the playback at the checksum that
// sees it, and the session plays no more of the movie.
TEST(MovieSession, ADesyncEndsThePlayback) {
    ScopedWorkDir dir;
    {
        BundledBoard game(KUV_BUNDLED_PAC);
        MovieSession session;
        RewindHistory history;
        session.record((dir.path() / "run.kuvmovie").string(), game.board(), game.romSet(),
                       movie::Start::PowerOn);
        for (uint32_t i = 1; i <= 200; ++i)
            frame(game, session, history, scriptedGameControls(i));
        ASSERT_EQ(session.finishRecording(), movie::Problem::None);
    }
    BundledBoard game(KUV_BUNDLED_PAC);
    MovieSession session;
    RewindHistory history;
    ASSERT_EQ(session.play((dir.path() / "run.kuvmovie").string(), game.romSet(), game.board()),
              movie::Problem::None);
    ASSERT_EQ(session.checkStart(game.board()), Playback::Playing);
    Playback last = Playback::Playing;
    for (uint32_t i = 1; last == Playback::Playing; ++i) {
        if (i == 70) game.board().memory[0x4A00] ^= 1;
        last = frame(game, session, history, 0);
    }
    EXPECT_EQ(last, Playback::Desynced);
    EXPECT_EQ(session.playedFrames(), 120u);
    EXPECT_FALSE(session.playing());

    // A board that differs before the movie's first frame.
    BundledBoard other(KUV_BUNDLED_PAC);
    MovieSession again;
    ASSERT_EQ(again.play((dir.path() / "run.kuvmovie").string(), other.romSet(), other.board()),
              movie::Problem::None);
    other.board().memory[0x4A00] ^= 1;
    EXPECT_EQ(again.checkStart(other.board()), Playback::Desynced);
    EXPECT_EQ(again.playedFrames(), 0u);
    EXPECT_EQ(again.play("no-such.kuvmovie", other.romSet(), other.board()),
              movie::Problem::Unreadable);
}

} // namespace
