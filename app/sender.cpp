#include "app/sender.h"

#include "app/Animate.h"
#include "app/Centring.h"
#include "app/HelpPages.h"
#include "app/Local8Bit.h"
#include "app/OptionSender.h"
#include "app/PreviewPanel.h"
#include "app/QuitRequest.h"
#include "app/ReceivedPanel.h"
#include "app/SendOptionsDialog.h"
#include "app/Resources.h"
#include "app/SentListTexts.h"
#include "app/SentListSort.h"
#include "app/Timer.h"
#include "app/UrlOpener.h"
#include "app/WireMessage.h"
#include "app/about.h"
#include "base/Clock.h"
#include "base/ComponentStore.h"
#include "base/Exceptions.h"
#include "base/IntConvert.h"
#include "syslog/IdSysLog.h"
#include "syslog/IdSysLogMessage.h"
#include "syslog/OutgoingMessage.h"
#include "syslog/SyslogNames.h"

#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TFormSender *FormSender = nullptr;

namespace {
const QColor kStripeColour(183, 183, 255);
constexpr int kWindowFontPixels = 11;
constexpr int kMenuFontPixels = 12;
constexpr int kSendReceiveTimeout = 5000;
// Stream sends a person may queue up behind a slow peer before a send is
// refused.
constexpr int kMostQueuedSends = 64;
// Stream sends the auto-sender keeps under way at once: enough that a short
// interval keeps its rate while the worker thread and the window take turns,
// few enough that a slow peer never piles up a queue.
constexpr int kMostAutoSenderSendsUnderWay = 8;
constexpr int kPreviewClockMs = 1000;
} // namespace

TFormSender::TFormSender(QWidget *parent) : QMainWindow(parent)
{
    EnsureResources();
    IdSysLog = new TIdSysLog(this);
    IdSysLog->SetName("IdSysLog");
    Timer = new TTimer(this);
    Timer->SetName("Timer");
    IdSysLogMessage = new TIdSysLogMessage(this);
    IdSysLogMessage->SetName("IdSysLogMessage");

    setupUi(this);
    SetUpFonts();
    SetUpBands();
    SetUpSentList();
    SetUpAnimation();
    LoadStoredComponents();
    connect(Timer, &TTimer::OnTimer, this, &TFormSender::TimerTimer);
    SetUpOptionsAndPanels();
    FormCreate();
}

TFormSender::~TFormSender() = default;

void TFormSender::SetUpFonts()
{
    QFont windowFont = font();
    windowFont.setPixelSize(kWindowFontPixels);
    setFont(windowFont);
    QFont menuFont = windowFont;
    menuFont.setPixelSize(kMenuFontPixels);
    ActionMainMenuBar->setFont(menuFont);
    MenuSysLog->setFont(menuFont);
    MenuAbout->setFont(menuFont);
    // Labels take the size of their text in the window's font, so none is
    // cut short whatever face the desktop gives.
    for (QLabel *label : findChildren<QLabel *>())
        if (qobject_cast<QGroupBox *>(label->parentWidget()))
            label->resize(label->sizeHint().expandedTo(label->size()));
}

void TFormSender::SetUpBands()
{
    // The lists take any typed text exactly as typed: no completion that
    // would turn "Info" into "Informational" or "debug" into "Debug".
    ComboBoxFac->setCompleter(nullptr);
    ComboBoxSev->setCompleter(nullptr);

    ActionMainMenuBar->setFixedHeight(26);
    QPalette bar = ActionMainMenuBar->palette();
    bar.setColor(QPalette::Window, QColor(226, 225, 219));
    ActionMainMenuBar->setPalette(bar);
    ActionMainMenuBar->setAutoFillBackground(true);
    TntStatusBar->setFixedHeight(25);

    // The header strip and the auto-sender keep their sizes when the window
    // grows; the message group and the list take the rest.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({394, 195});
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({242, 224});
    for (QSplitter *splitter : {Splitter1, Splitter2})
        splitter->setHandleWidth(3);
}

void TFormSender::SetUpSentList()
{
    sentMessages_ = new SentMessageModel(this);
    sentMessages_->SetRowImage(ImageActionList.Picture(TImageList::imGlobe));
    TntListViewSend->setModel(sentMessages_);
    TntListViewSend->setIconSize(QSize(16, 16));
    TntListViewSend->Header()->SetImages(&ImageActionList);
    TntListViewSend->ApplyColumnLayout();
    // The time stamp column opens wide enough for this locale's captions and
    // the globe before them, in the window's font; the user may resize it.
    const int timeStampWidth = TntListViewSend->CellWidthFor(TimeStampCaptionSamples(), true);
    QHeaderView *header = TntListViewSend->Header();
    header->resizeSection(0, std::max(header->sectionSize(0), timeStampWidth));
    TntListViewSend->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    TntListViewSend->RowDelegate()->SetBackgroundHook(
        [this](int position) { return TntListViewSendCustomDrawItem(position); });
    connect(TntListViewSend->Header(), &QHeaderView::sectionClicked, this,
            &TFormSender::TntListViewSendColumnClick);
}

void TFormSender::SetUpOptionsAndPanels()
{
    sendOptions_ = optionsStore_.Load();
    optionSender_ = new OptionSender(this);
    optionSender_->Configure(sendOptions_);
    connect(optionSender_, &OptionSender::Finished, this, &TFormSender::OptionSendFinished);
    TntStatusBar->SetPanelText(1, sendOptions_.Summary());

    ActionSendFromKeyboard->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    TntListViewSend->addAction(ActionCopyRow);
    TntListViewSend->setContextMenuPolicy(Qt::ActionsContextMenu);

    previewPanel_ = new PreviewPanel(this);
    receivedPanel_ = new ReceivedPanel(this);
    const std::pair<QDockWidget *, QAction *> panels[] = {{previewPanel_, ActionViewPreview},
                                                          {receivedPanel_, ActionViewReceived}};
    for (const auto &[panel, action] : panels) {
        addDockWidget(Qt::BottomDockWidgetArea, panel);
        panel->hide();
        // Closed by its own button, the panel unticks its menu item.
        connect(panel->toggleViewAction(), &QAction::toggled, action, &QAction::setChecked);
    }
    // One above the other, each as wide as the window.
    splitDockWidget(previewPanel_, receivedPanel_, Qt::Vertical);
    previewClock_.setInterval(kPreviewClockMs);
    connect(&previewClock_, &QTimer::timeout, this, &TFormSender::RefreshPreview);
    connect(ComboBoxFac, &QComboBox::currentTextChanged, this, &TFormSender::RefreshPreview);
    connect(ComboBoxSev, &QComboBox::currentTextChanged, this, &TFormSender::RefreshPreview);
    connect(MemoMsg, &QPlainTextEdit::textChanged, this, &TFormSender::RefreshPreview);
    connect(TntEditIP, &QLineEdit::textChanged, this, &TFormSender::RefreshPreview);
    connect(TntEditPort, &QLineEdit::textChanged, this, &TFormSender::RefreshPreview);
}

void TFormSender::SetUpAnimation()
{
    Animate->SetFileName(FindClipFile());
    Animate->SetStartFrame(1);
    Animate->SetStopFrame(13);
}

void TFormSender::LoadStoredComponents()
{
    ComponentStore::Load(ReadResourceText(QStringLiteral(":/sender.components")), this);
}

void TFormSender::FormCreate() {}

void TFormSender::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormSender::FormActivate()
{
    // The clip is decoration: a missing or broken file leaves the area empty.
    try {
        if (!Animate->Playing())
            Animate->Play();
    } catch (const Exception &) {
    }
}

// ---- send ------------------------------------------------------------------

QString TFormSender::MemoText() const
{
    QString text = MemoMsg->toPlainText();
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

TIdSyslogFacility TFormSender::ChosenFacility() const
{
    // An unlisted text sends facility 0.
    return FacilityFromDisplayName(ToLocal8Bit(ComboBoxFac->currentText())).value_or(sfKernel);
}

TIdSyslogSeverity TFormSender::ChosenSeverity() const
{
    // An unlisted text sends severity 7.
    return SeverityFromDisplayName(ToLocal8Bit(ComboBoxSev->currentText())).value_or(slDebug);
}

void TFormSender::SendSysLogMessage()
{
    if (!sendOptions_.UsesPlainSend()) {
        SendWithOptions(SendOrigin::User);
        return;
    }
    const QString facilityText = ComboBoxFac->currentText();
    const QString severityText = ComboBoxSev->currentText();
    const auto facility = ChosenFacility();
    const auto severity = ChosenSeverity();
    try {
        const QString ip = TntEditIP->text();
        const QString message = MemoText();
        IdSysLog->SetActive(true);
        IdSysLog->SetHost(ToLocal8Bit(ip));
        IdSysLog->SetPort(StrToInt(ToLocal8Bit(TntEditPort->text())));
        IdSysLog->SetReceiveTimeout(kSendReceiveTimeout);
        IdSysLog->SendLogText(ToLocal8Bit(message), facility, severity);

        sentMessages_->InsertAtTop({TimeStampCaption(Clock::Now()), {ip, message, facilityText, severityText}});
        TntStatusBar->SetPanelText(0, QStringLiteral("SysLog message sent."));
    } catch (const Exception &error) {
        ShowSendError(QString::fromLocal8Bit(error.Message()));
    }
}

void TFormSender::ShowSendError(const QString &message)
{
    TntStatusBar->SetPanelText(0, QStringLiteral("Sending SysLog Error : ") + message);
}

void TFormSender::SendWithOptions(SendOrigin origin)
{
    // A tick while the auto-sender's share of stream sends is still under
    // way is skipped (and counted), so a slow peer never piles up a queue.
    if (origin == SendOrigin::AutoSender && optionSender_->InFlight() >= kMostAutoSenderSendsUnderWay) {
        ++autoSenderTally_.skipped;
        AutoSenderTallyLabel->setText(autoSenderTally_.Text());
        return;
    }
    if (optionSender_->InFlight() >= kMostQueuedSends) {
        ShowSendError(QStringLiteral("%1 messages are still waiting to be sent").arg(kMostQueuedSends));
        return;
    }
    try {
        const QString ip = TntEditIP->text();
        const QString message = MemoText();
        const int32_t port = StrToInt(ToLocal8Bit(TntEditPort->text()));
        // Only the message: a stream sender frames it itself.
        const OutgoingMessage outgoing =
            ComposeOutgoingMessage(sendOptions_.message, ChosenFacility(), ChosenSeverity(), ToLocal8Bit(message));
        const quint64 id = ++lastSendId_;
        pendingSends_[id] = {{ip, message, ComboBoxFac->currentText(), ComboBoxSev->currentText()},
                             origin == SendOrigin::AutoSender ? autoSenderRun_ : 0};
        optionSender_->Send(id, ToLocal8Bit(ip), port, outgoing.text);
    } catch (const Exception &error) {
        ShowSendError(QString::fromLocal8Bit(error.Message()));
        if (origin == SendOrigin::AutoSender)
            CountAutoSend(false);
    }
}

void TFormSender::OptionSendFinished(quint64 id, const QString &error)
{
    const auto found = pendingSends_.find(id);
    if (found == pendingSends_.end())
        return;
    const PendingSend pending = std::move(found->second);
    pendingSends_.erase(found);
    // Listed only once it went out, with the time it did.
    if (error.isEmpty()) {
        sentMessages_->InsertAtTop({TimeStampCaption(Clock::Now()), pending.subItems});
        TntStatusBar->SetPanelText(0, QStringLiteral("SysLog message sent."));
    } else {
        ShowSendError(error);
    }
    if (pending.autoSenderRun != 0 && pending.autoSenderRun == autoSenderRun_)
        CountAutoSend(error.isEmpty());
}

void TFormSender::TntButtonSendClick()
{
    SendSysLogMessage();
}

void TFormSender::ActionSendFromKeyboardExecute()
{
    TntButtonSendClick();
}

void TFormSender::TimerTimer()
{
    if (!sendOptions_.UsesPlainSend()) {
        SendWithOptions(SendOrigin::AutoSender);
        return;
    }
    // The plain send lists exactly one row when the message went out.
    const int rowsBefore = sentMessages_->Count();
    SendSysLogMessage();
    CountAutoSend(sentMessages_->Count() > rowsBefore);
}

void TFormSender::CountAutoSend(bool delivered)
{
    ++(delivered ? autoSenderTally_.sent : autoSenderTally_.failed);
    AutoSenderTallyLabel->setText(autoSenderTally_.Text());
}

// ---- sent-message list -----------------------------------------------------

QBrush TFormSender::TntListViewSendCustomDrawItem(int position) const
{
    if (position % 2 == 1)
        return kStripeColour;
    return TntListViewSend->palette().brush(QPalette::Base);
}

void TFormSender::TntListViewSendColumnClick(int column)
{
    SortSentMessages(*sentMessages_, column - 1);
    if (column >= 0 && size_t(column) < SortColumnDescending.size())
        SortColumnDescending[size_t(column)] = !SortColumnDescending[size_t(column)];
    if (!SortedOnce)
        return;
    const int image = LastSortAscending ? TImageList::imUpTriangle : TImageList::imDownTriangle;
    for (int i = 0; i < sentMessages_->columnCount(); ++i)
        SetHeaderSortImage(TntListViewSend, i, i == column, image);
}

void TFormSender::SetHeaderSortImage(SentListView *list, int column, bool isSortColumn, int imageIndex)
{
    const auto format =
        isSortColumn ? SentListHeader::Format::TextWithImageRight : SentListHeader::Format::TextOnly;
    list->Header()->SetItemFormat(column, format, imageIndex);
}

void TFormSender::TntListViewSendDblClick()
{
    const int position = TntListViewSend->SelectedPosition();
    if (position < 0)
        return;
    const SentMessageRow &row = sentMessages_->Row(position);
    const QString hint =
        ChunkHintText(JoinHintText({row.subItems[0], row.subItems[1], row.subItems[2], row.subItems[3]}));
    TntListViewSend->setToolTip(hint);
    TntListViewSend->viewport()->setToolTip(hint);
}

void TFormSender::ActionCopyRowExecute()
{
    const int position = TntListViewSend->SelectedPosition();
    if (position < 0)
        return;
    const SentMessageRow &row = sentMessages_->Row(position);
    const QStringList cells = {row.caption, row.subItems[0], row.subItems[1], row.subItems[2], row.subItems[3]};
    QGuiApplication::clipboard()->setText(cells.join(u'\t'));
}

// ---- auto-sender ---------------------------------------------------------------

namespace {
constexpr uint32_t kFallbackInterval = 1000;

// The desktop opens the page; whether it could is not reported.
void OpenWebPage(const QUrl &address)
{
    CurrentUrlOpener()(address);
}
} // namespace

uint32_t TFormSender::TakeInterval()
{
    if (const auto value = TryStrToInt(ToLocal8Bit(TntEditInterval->text())))
        return static_cast<uint32_t>(*value);
    TntEditInterval->setText(QString::number(kFallbackInterval));
    return kFallbackInterval;
}

void TFormSender::ShowAutoSenderState(bool on)
{
    TntButtonStart->setEnabled(!on);
    TntButtonStop->setEnabled(on);
    TntGroupBoxScheduler->setTitle(on ? QStringLiteral("Auto-Sender - On") : QStringLiteral("Auto-Sender - Off"));
    TntStatusBar->SetPanelText(0, on ? QStringLiteral("Auto-Sender - On.") : QStringLiteral("Auto-Sender - Off."));
}

void TFormSender::TntButtonStartClick()
{
    ++autoSenderRun_;
    autoSenderTally_ = {};
    AutoSenderTallyLabel->setText(autoSenderTally_.Text());
    Timer->SetInterval(TakeInterval());
    Timer->SetEnabled(true);
    ShowAutoSenderState(true);
}

void TFormSender::TntButtonStopClick()
{
    Timer->SetEnabled(false);
    ShowAutoSenderState(false);
}

// ---- Clear and menu commands ---------------------------------------------------

void TFormSender::TntButtonClearClick()
{
    sentMessages_->Clear();
    TntEditIP->clear();
    TntEditPort->setText(QStringLiteral("514"));
    MemoMsg->clear();
    TntStatusBar->SetPanelText(0, QStringLiteral("Messages clean."));
}

void TFormSender::ActionCloseExecute()
{
    // Ends the event loop once this event is handled; a running auto-sender
    // simply ends with the program.
    CurrentQuitRequest()();
}

void TFormSender::ActionHelpExecute()
{
    OpenWebPage(HelpPages::HelpPageUrl());
}

void TFormSender::ActionHomePageExecute()
{
    OpenWebPage(HelpPages::HomePageUrl());
}

void TFormSender::ActionFAQPageExecute()
{
    OpenWebPage(HelpPages::FaqPageUrl());
}

void TFormSender::ActionAboutExecute()
{
    // Created on first use and then only hidden and shown again. The main
    // window owns it, so it goes when the program's window does.
    if (!FormAbout)
        FormAbout = new TFormAbout(this);
    FormAbout->show();
    FormAbout->raise();
    FormAbout->activateWindow();
}

// ---- options and panels ----------------------------------------------------------

void TFormSender::ApplySendOptions(const SendOptions &options)
{
    sendOptions_ = options;
    optionsStore_.Save(options);
    optionSender_->Configure(options);
    TntStatusBar->SetPanelText(1, options.Summary());
    RefreshPreview();
}

void TFormSender::ActionOptionsExecute()
{
    auto *dialog = new SendOptionsDialog(sendOptions_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { ApplySendOptions(dialog->Options()); });
    dialog->open();
}

void TFormSender::ActionViewPreviewExecute(bool shown)
{
    ShowPanel(previewPanel_, shown);
    if (shown)
        previewClock_.start();
    else
        previewClock_.stop();
    RefreshPreview();
}

void TFormSender::ActionViewReceivedExecute(bool shown)
{
    ShowPanel(receivedPanel_, shown);
}

void TFormSender::ShowPanel(QDockWidget *panel, bool shown)
{
    if (panel->isHidden() != shown)
        return;
    // A docked panel gets room of its own where the screen has any, so the
    // window's bands keep their sizes.
    if (!panel->isFloating() && !isMaximized() && !isFullScreen()) {
        const QRect available = screen() ? screen()->availableGeometry() : QRect();
        const int room = available.height() - frameGeometry().height();
        const int extra = shown ? std::clamp(panel->sizeHint().height(), 0, std::max(room, 0)) : -panel->height();
        resize(width(), std::max(height() + extra, minimumSizeHint().height()));
        // Grown past the bottom of the screen, the window moves up.
        const int overflow = frameGeometry().bottom() - available.bottom();
        if (!available.isEmpty() && overflow > 0)
            move(x(), std::max(available.top(), y() - overflow));
    }
    panel->setVisible(shown);
}

void TFormSender::RefreshPreview()
{
    if (!previewPanel_ || previewPanel_->isHidden())
        return;
    const QString ip = TntEditIP->text();
    const QString destination =
        (ip.contains(u':') ? u'[' + ip + u']' : ip) + u':' + TntEditPort->text();
    try {
        previewPanel_->ShowWire(
            ComposeWireMessage(sendOptions_, ChosenFacility(), ChosenSeverity(), ToLocal8Bit(MemoText())), sendOptions_,
            destination);
    } catch (const Exception &error) {
        previewPanel_->ShowProblem(QString::fromLocal8Bit(error.Message()));
    }
}

// ---- placement ---------------------------------------------------------------

void ShowCentred(QWidget *window)
{
    CentreOnPrimaryScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}
