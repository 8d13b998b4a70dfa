#pragma once

// The slide show of the worked example: which slide the next tick shows and whether it runs.
// The position is kept for the whole run of the program, so closing and reopening the viewer
// continues with the next slide; a viewer opens with the show stopped.
class SlideShow {
public:
    static constexpr int Slides = 17;

    bool running() const { return m_running; }
    void start() { m_running = true; }
    void stop() { m_running = false; }
    void toggle() { m_running = !m_running; }
    // The slide the next tick shows.
    int next() const { return m_next; }
    // Shows the next slide and moves on, after the last back to the first; gives the slide shown.
    int tick();

    // The one show of this run of the program.
    static SlideShow& ofThisRun();

private:
    int m_next = 0;
    bool m_running = false;
};
