#pragma once
// An animation control: plays frames of a clip file once, like a short
// video without sound. The clip is opened on the first start; opening it
// sets the stop frame to the clip's last frame, so only the first run is
// limited to the stored frame range. Frames are counted from 1.

#include <QLabel>

#include <memory>

class QMovie;

class TAnimate : public QLabel {
    Q_OBJECT
public:
    explicit TAnimate(QWidget *parent = nullptr);
    ~TAnimate() override;

    QString FileName() const { return fileName_; }
    void SetFileName(const QString &fileName) { fileName_ = fileName; }
    int StartFrame() const { return startFrame_; }
    void SetStartFrame(int frame) { startFrame_ = frame; }
    int StopFrame() const { return stopFrame_; }
    void SetStopFrame(int frame) { stopFrame_ = frame; }
    int FrameCount() const;

    bool Playing() const { return playing_; }
    // The frame on show, counted from 1 (0 before the first play).
    int CurrentFrame() const;

    // Opens the clip when needed and plays StartFrame..StopFrame once.
    // Raises Exception when the clip cannot be opened.
    void Play();

private:
    void Open();
    void ShowFrame(int frameNumber);

    QString fileName_;
    int startFrame_ = 1;
    int stopFrame_ = 13;
    bool playing_ = false;
    int playStop_ = 0;
    std::unique_ptr<QMovie> movie_;
};

// The clip's path, looked up as every shipped file is (app/DataFiles.h);
// empty when no folder has it.
QString FindClipFile();
