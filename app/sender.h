#pragma once
// The main window: destination, facility, severity and message fields, the
// auto-sender, the list of sent messages, the menu and the status bar. The
// layout lives in sender.ui and the non-visual components' settings in the
// stored component text; the handlers below stay short and call into the
// list model, the sort and the syslog client.

#include "app/AutoSenderTally.h"
#include "app/ImageList.h"
#include "app/SendOptions.h"
#include "app/SendOptionsStore.h"
#include "app/SentMessageModel.h"
#include "ui_sender.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <cstdint>
#include <unordered_map>

class OptionSender;
class PreviewPanel;
class ReceivedPanel;
class TIdSysLog;
class TIdSysLogMessage;
class TTimer;

class TFormSender : public QMainWindow, public Ui::TFormSender {
    Q_OBJECT
public:
    // Creates the components, reads their stored settings (which opens the
    // syslog client's socket) and builds the window. Raises the system's
    // exceptions when that fails.
    explicit TFormSender(QWidget *parent = nullptr);
    ~TFormSender() override;

    // Non-visual components, owned by the window.
    TIdSysLog *IdSysLog = nullptr;
    TTimer *Timer = nullptr;
    TIdSysLogMessage *IdSysLogMessage = nullptr;
    TImageList ImageActionList;

    SentMessageModel *SentMessages() const { return sentMessages_; }

    // Reads the inputs, sends one message and lists it; failures of the
    // system's exceptions go to the status bar.
    void SendSysLogMessage();

    // The memo's text with CR LF line breaks, as it is sent and listed.
    QString MemoText() const;

    // Sets the format and picture of one header item of the list.
    void SetHeaderSortImage(SentListView *list, int column, bool isSortColumn, int imageIndex);

    // The send options in use (read from the user's settings at creation).
    const SendOptions &SendOptionsInUse() const { return sendOptions_; }
    // Uses `options` from the next send on and keeps them in the settings.
    void ApplySendOptions(const SendOptions &options);

    PreviewPanel *Preview() const { return previewPanel_; }
    ReceivedPanel *Received() const { return receivedPanel_; }
    const AutoSenderTally &AutoSenderCounts() const { return autoSenderTally_; }

public slots:
    void FormCreate();
    void FormActivate();
    void TntButtonSendClick();
    void TntButtonClearClick();
    void TntButtonStartClick();
    void TntButtonStopClick();
    void TimerTimer();
    void TntListViewSendColumnClick(int column);
    void TntListViewSendDblClick();
    void ActionCloseExecute();
    void ActionHelpExecute();
    void ActionHomePageExecute();
    void ActionFAQPageExecute();
    void ActionAboutExecute();
    void ActionOptionsExecute();
    void ActionViewPreviewExecute(bool shown);
    void ActionViewReceivedExecute(bool shown);
    void ActionSendFromKeyboardExecute();
    void ActionCopyRowExecute();

public:
    // Background of the row at `position` (0 at the top).
    QBrush TntListViewSendCustomDrawItem(int position) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void SetUpFonts();
    void SetUpBands();
    void SetUpSentList();
    void SetUpAnimation();
    void LoadStoredComponents();
    // The interval field read by the shared text-to-integer conversion, its
    // 32 bits taken as unsigned (so -1 is 4294967295 ms). A text that does
    // not convert gives 1000 and the field is reset to "1000", without a
    // message.
    uint32_t TakeInterval();
    // The Start and Stop buttons, the group's title and the status text.
    void ShowAutoSenderState(bool on);

    // Sends beside the plain send: what the options ask for.
    enum class SendOrigin { User, AutoSender };
    struct PendingSend {
        std::array<QString, 4> subItems; // IP, message, facility, severity
        uint64_t autoSenderRun = 0;       // 0: not a tick
    };
    void SetUpOptionsAndPanels();
    // The facility and severity codes of the two lists' texts.
    TIdSyslogFacility ChosenFacility() const;
    TIdSyslogSeverity ChosenSeverity() const;
    void SendWithOptions(SendOrigin origin);
    void OptionSendFinished(quint64 id, const QString &error);
    void CountAutoSend(bool delivered);
    void ShowSendError(const QString &message);
    void RefreshPreview();
    void ShowPanel(QDockWidget *panel, bool shown);

    SentMessageModel *sentMessages_ = nullptr;
    SendOptionsStore optionsStore_;
    SendOptions sendOptions_;
    OptionSender *optionSender_ = nullptr;
    std::unordered_map<quint64, PendingSend> pendingSends_;
    quint64 lastSendId_ = 0;
    PreviewPanel *previewPanel_ = nullptr;
    ReceivedPanel *receivedPanel_ = nullptr;
    // Keeps the preview's time stamp current while the panel shows.
    QTimer previewClock_;
    AutoSenderTally autoSenderTally_;
    uint64_t autoSenderRun_ = 0; // counts the Starts
};

extern TFormSender *FormSender;

// Shows a top-level window centred on the primary screen, its top-left
// corner never above or left of the desktop's.
void ShowCentred(QWidget *window);
