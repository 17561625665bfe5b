/*
 * Keeps at most one playback and one recording in step with the board. For each frame, controls()
 * yields the movie's byte or the live one, then afterFrame() records it and compares checksums.
 * controls() advances the player, so call it once per frame, before afterFrame().
 */
#include "app/movie_session.h"

#include <algorithm>

namespace {

// Room for hours of changing controls before the recording's runs move:
// a game changes them about 90 times a minute.
constexpr size_t kReservedRuns = 1 << 16;

} // namespace

movie::Problem MovieSession::play(const std::string& path, uint32_t romSet, PacmanMachine& board) {
    auto movie = std::make_unique<movie::Movie>();
    // Read into a local, so a refused file leaves the board and any current playback untouched.
    const movie::Problem problem = movie::readFile(path, romSet, *movie);
    if (problem != movie::Problem::None) return problem;
    movie::setUp(*movie, board);
    playStart = movie->start;
    played = std::move(movie);
    player = std::make_unique<movie::Player>(*played);
    lastPlayed = 0;
    return movie::Problem::None;
}

MovieSession::Playback MovieSession::checkStart(PacmanMachine& board) {
    return checkPlayback(board);
}

MovieSession::Playback MovieSession::checkPlayback(PacmanMachine& board) {
    if (!player) return Playback::None;
    // Checked before finished(), so a mismatch on the last frame counts as Desynced.
    if (!player->check(board)) {
        stopPlaying();
        return Playback::Desynced;
    }
    if (player->finished()) {
        stopPlaying();
        return Playback::Finished;
    }
    return Playback::Playing;
}

void MovieSession::record(const std::string& path, PacmanMachine& board, uint32_t romSet,
                          movie::Start start) {
    recorded = std::make_unique<movie::Movie>(movie::begin(board, romSet, start));
    recorded->reserve(kReservedRuns);
    recordPath = path;
}

uint8_t MovieSession::controls(uint8_t live) {
    if (!player) return live;
    return player->next();
}

MovieSession::Playback MovieSession::afterFrame(PacmanMachine& board, uint8_t controls) {
    if (recorded) movie::record(*recorded, board, controls);
    // Copied before checkPlayback can destroy the player, so playedFrames() keeps the final count.
    if (player) lastPlayed = player->framesPlayed();
    return checkPlayback(board);
}

void MovieSession::rewound(uint32_t frames) {
    // The min keeps the unsigned subtraction from wrapping: going back 50 frames in a 30-frame
    // recording leaves 0.
    if (recorded)
        recorded->truncate(recorded->frameCount() - std::min(frames, recorded->frameCount()));
    if (player) {
        player->rewind(frames);
        lastPlayed = player->framesPlayed();
    }
}

void MovieSession::stopPlaying() {
    player.reset();
    played.reset();
}

movie::Problem MovieSession::finishRecording() {
    if (!recorded) return movie::Problem::None;
    const movie::Problem problem = movie::writeFile(recordPath, *recorded);
    // Dropped even after a failed write; another call then returns None.
    recorded.reset();
    return problem;
}
