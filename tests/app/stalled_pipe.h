#pragma once

// A named pipe, made under the given name, whose reader has stopped reading:
// the reading end is held open (so writers may open it) and the pipe is
// filled until it takes no more, so any further write would wait for ever.
class StalledPipe {
  public:
    explicit StalledPipe(const char* path);
    ~StalledPipe();
    StalledPipe(const StalledPipe&) = delete;
    StalledPipe& operator=(const StalledPipe&) = delete;

    bool full() const { return full_; }

  private:
    int reader_ = -1;
    bool full_ = false;
};
