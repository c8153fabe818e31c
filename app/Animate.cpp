/*
 * Plays a GIF clip through QMovie inside a label. Open loads and checks the clip, Play clamps the
 * stored 1-based frame range and starts the movie, and ShowFrame paints each frame and pauses at
 * the stop frame. Opening also resets the stop frame to the clip's length.
 */
#include "app/Animate.h"

#include "app/DataFiles.h"
#include "base/Exceptions.h"

#include <QMovie>

#include <algorithm>

namespace {
const char kClipName[] = "tidemark-clip.gif";
}

TAnimate::TAnimate(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

TAnimate::~TAnimate() = default;

int TAnimate::FrameCount() const
{
    return movie_ ? movie_->frameCount() : 0;
}

int TAnimate::CurrentFrame() const
{
    return movie_ ? movie_->currentFrameNumber() + 1 : 0;
}

void TAnimate::Open()
{
    auto movie = std::make_unique<QMovie>(fileName_);
    movie->setCacheMode(QMovie::CacheAll);
    if (fileName_.isEmpty() || !movie->isValid() || movie->frameCount() < 1)
        throw Exception("Cannot open AVI");
    movie_ = std::move(movie);
    connect(movie_.get(), &QMovie::frameChanged, this, &TAnimate::ShowFrame);
    stopFrame_ = movie_->frameCount();
}

void TAnimate::Play()
{
    // Both bounds are read before Open, which overwrites stopFrame_ with the clip's length, so the
    // first run still keeps the stored range.
    const int from = startFrame_;
    const int to = stopFrame_;
    if (!movie_)
        Open();
    // Example: with a 10-frame clip and a stop frame of 13, play ends at frame 10; a stop frame of
    // 0 becomes 1.
    playStop_ = std::clamp(to, 1, movie_->frameCount());
    playing_ = true;
    movie_->stop();
    movie_->jumpToFrame(std::clamp(from, 1, playStop_) - 1);
    movie_->start();
}

void TAnimate::ShowFrame(int frameNumber)
{
    if (!playing_)
        return;
    setPixmap(movie_->currentPixmap());
    if (frameNumber + 1 >= playStop_) {
        playing_ = false;
        movie_->setPaused(true);
    }
}

QString FindClipFile()
{
    return DataFiles::Find(kClipName);
}
