/*
 * Advances the run-wide slide show, returning to the first slide after the last.
 */
#include "unitplan/slideshow.h"

int SlideShow::tick()
{
    const int shown = m_next;
    m_next = (m_next + 1) % Slides;
    return shown;
}

SlideShow& SlideShow::ofThisRun()
{
    static SlideShow show;
    return show;
}
