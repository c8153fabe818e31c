#include "app/sender.h"

#include "app/Animate.h"
#include "app/Centring.h"
#include "app/HelpPages.h"
#include "app/QuitRequest.h"
#include "app/Resources.h"
#include "app/SentListTexts.h"
#include "app/SentListSort.h"
#include "app/Timer.h"
#include "app/UrlOpener.h"
#include "app/about.h"
#include "base/Clock.h"
#include "base/ComponentStore.h"
#include "base/Exceptions.h"
#include "base/IntConvert.h"
#include "syslog/IdSysLog.h"
#include "syslog/IdSysLogMessage.h"
#include "syslog/SyslogNames.h"

#include <QGroupBox>
#include <QLabel>
#include <QScreen>

TFormSender *FormSender = nullptr;

namespace {
const QColor kStripeColour(183, 183, 255);
constexpr int kWindowFontPixels = 11;
constexpr int kMenuFontPixels = 12;
constexpr int kSendReceiveTimeout = 5000;

std::string To8Bit(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}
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

void TFormSender::SendSysLogMessage()
{
    const QString facilityText = ComboBoxFac->currentText();
    const QString severityText = ComboBoxSev->currentText();
    // An unlisted text sends facility 0 or severity 7.
    const auto facility = FacilityFromDisplayName(To8Bit(facilityText)).value_or(sfKernel);
    const auto severity = SeverityFromDisplayName(To8Bit(severityText)).value_or(slDebug);
    try {
        const QString ip = TntEditIP->text();
        const QString message = MemoText();
        IdSysLog->SetActive(true);
        IdSysLog->SetHost(To8Bit(ip));
        IdSysLog->SetPort(StrToInt(To8Bit(TntEditPort->text())));
        IdSysLog->SetReceiveTimeout(kSendReceiveTimeout);
        IdSysLog->SendLogText(To8Bit(message), facility, severity);

        sentMessages_->InsertAtTop({TimeStampCaption(Clock::Now()), {ip, message, facilityText, severityText}});
        TntStatusBar->SetPanelText(0, QStringLiteral("SysLog message sent."));
    } catch (const Exception &error) {
        TntStatusBar->SetPanelText(0, QStringLiteral("Sending SysLog Error : ") +
                                          QString::fromLocal8Bit(error.Message().data(), qsizetype(error.Message().size())));
    }
}

void TFormSender::TntButtonSendClick()
{
    SendSysLogMessage();
}

void TFormSender::TimerTimer()
{
    SendSysLogMessage();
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
    if (const auto value = TryStrToInt(To8Bit(TntEditInterval->text())))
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

// ---- placement ---------------------------------------------------------------

void ShowCentred(QWidget *window)
{
    CentreOnPrimaryScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}
