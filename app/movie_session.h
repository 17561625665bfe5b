#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/movie.h"

// The movies of one run of the emulator: one being played (--play), one
// being recorded (--record), or both, kept in step with the board frame by
// frame. A recording takes every frame that runs, whoever's controls they
// are, and loses the frames the game is rewound over, so it is always the
// run as it was played; a playback hands out the movie's controls until its
// last frame or the first checksum the board does not meet.
class MovieSession {
  public:
    // What a frame did to the playback.
    enum class Playback : uint8_t {
        None,     // no movie is playing
        Playing,  // the frame was the movie's and met its checksum, if any
        Finished, // the frame was the movie's last: the live controls take over
        Desynced, // the board left the recorded run at this frame
    };

    // Reads the movie and puts the freshly loaded board at its start; its
    // frames follow from the next board frame on.
    movie::Problem play(const std::string& path, uint32_t romSet, PacmanMachine& board);
    // The start's own checksum, before the first frame: a board that differs
    // already is a desync at frame 0, and the movie does not play.
    Playback checkStart(PacmanMachine& board);
    // Starts a recording of the board as it stands now, written to path by
    // finishRecording.
    void record(const std::string& path, PacmanMachine& board, uint32_t romSet, movie::Start start);

    bool playing() const { return player != nullptr; }
    // Where the movie last given to play starts.
    movie::Start playedStart() const { return playStart; }
    bool recording() const { return recorded != nullptr; }

    // The controls of the frame that has just run: the movie's while it
    // plays, else the live ones.
    uint8_t controls(uint8_t live);
    // After the frame's controls are on the board: records them and checks
    // the playback's checksum.
    Playback afterFrame(PacmanMachine& board, uint8_t controls);
    // The game went back this many frames: the recording drops them, and a
    // playback will hand them out again.
    void rewound(uint32_t frames);
    // Ends the playback where it is: the live controls take over.
    void stopPlaying();

    // The frame the playback is at: frames of the movie played so far (at a
    // desync, the frame whose state differs).
    uint32_t playedFrames() const { return lastPlayed; }
    uint32_t recordedFrames() const { return recorded ? recorded->frameCount() : 0; }
    // Writes the recording; None when there is none.
    movie::Problem finishRecording();
    const std::string& recordingPath() const { return recordPath; }

  private:
    // The playback against the board as it stands: stopped at a checksum it
    // misses or at its last frame.
    Playback checkPlayback(PacmanMachine& board);

    // The player refers to the movie, so both live on the heap and move
    // together.
    std::unique_ptr<movie::Movie> played;
    std::unique_ptr<movie::Player> player;
    uint32_t lastPlayed = 0;
    movie::Start playStart = movie::Start::PowerOn;
    std::unique_ptr<movie::Movie> recorded;
    std::string recordPath;
};
