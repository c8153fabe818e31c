#include "SyslogCollector.h"

#include "tests/support/LoopbackAddress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Folders searched only when PATH does not hold the program, so a daemon installed under an sbin
// folder is still found.
const QStringList kSystemFolders = {"/usr/sbin", "/sbin", "/usr/local/sbin", "/usr/bin", "/bin"};

// Marks the datagrams WaitUntilListening sends; Entries leaves them out.
constexpr const char *kProbeText = "tidemark-collector-probe";

// TCP and TLS both count as streams; only UDP is a datagram input.
bool IsStream(const CollectorInput &input)
{
    return input.transport != CollectorInput::Transport::Udp;
}

bool IsIPv6(const CollectorInput &input)
{
    return input.address.find(':') != std::string::npos;
}

// The probe of one input: the mark and the input's port, one word (which a
// collector may read as the TAG).
std::string ProbeText(const CollectorInput &input)
{
    // Port 5140 gives "tidemark-collector-probe-5140". Each input gets its own probe, so a probe
    // that arrives on one input cannot mark another as ready.
    return std::string(kProbeText) + "-" + std::to_string(input.port);
}

// Only one attempt is made: a socket that cannot be opened or a sendto that fails is ignored, and
// WaitUntilListening sends again on its next round. PRI 15 is user level (1 * 8) plus debug (7).
void SendProbe(const CollectorInput &input, const std::string &text)
{
    const int s = ::socket(IsIPv6(input) ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    sockaddr_storage address;
    const socklen_t length = LoopbackAddress(IsIPv6(input), input.port, address);
    const std::string probe = "<15>Jan  1 00:00:00 probe " + text;
    ::sendto(s, probe.data(), probe.size(), 0, reinterpret_cast<const sockaddr *>(&address), length);
    ::close(s);
}

// The program found on PATH comes first, then the one in kSystemFolders; an empty text means
// neither has it.
QString MachineProgram(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, kSystemFolders);
    return found;
}

// The first folder under root matching one of the patterns (globs allowed in
// the last part), or an empty text.
QString FindFolder(const QString &root, const QString &parent, const QString &childPattern, const QString &holding)
{
    const QDir base(root + parent);
    for (const QString &child : base.entryList({childPattern}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = base.filePath(child);
        if (holding.isEmpty() || QFileInfo::exists(folder + "/" + holding))
            return folder;
    }
    return {};
}

// A program on this machine has no module or library folder of its own, so the daemon uses its
// built-in defaults. The description names the executable for DaemonOutput.
std::optional<CollectorProgram> MachineRsyslog()
{
    const QString executable = MachineProgram("rsyslogd");
    if (executable.isEmpty())
        return std::nullopt;
    return CollectorProgram{CollectorProgram::Kind::Rsyslog, executable, {}, {}, "this machine's " + executable};
}

std::optional<CollectorProgram> MachineSyslogNg()
{
    const QString executable = MachineProgram("syslog-ng");
    if (executable.isEmpty())
        return std::nullopt;
    return CollectorProgram{CollectorProgram::Kind::SyslogNg, executable, {}, {}, "this machine's " + executable};
}

// rsyslog unpacked from its package: the daemon and its modules under
// usr/lib/<multiarch>/rsyslog (where a TLS driver package unpacked beside it
// would add its module too).
std::optional<CollectorProgram> PrivateRsyslog()
{
    // The program counts only if the daemon is executable and some multiarch folder holds the UDP
    // input module. The folder found is the multiarch one, so "/rsyslog" is added to it for the
    // module path.
    const QString root = PrivateCollectorCache() + "/rsyslog/root";
    const QString executable = root + "/usr/sbin/rsyslogd";
    const QString modules = FindFolder(root, "/usr/lib", "*", "rsyslog/imudp.so");
    if (!QFileInfo(executable).isExecutable() || modules.isEmpty())
        return std::nullopt;
    return CollectorProgram{CollectorProgram::Kind::Rsyslog, executable, modules + "/rsyslog", {},
                            "a private copy of rsyslog in " + root};
}

// syslog-ng-core unpacked from its package: the daemon, its own libraries in
// usr/lib/syslog-ng and its modules in usr/lib/syslog-ng/<version>.
std::optional<CollectorProgram> PrivateSyslogNg()
{
    // Its libraries sit in a fixed folder and go into LD_LIBRARY_PATH. The module folder is the
    // versioned child that holds the socket module.
    const QString root = PrivateCollectorCache() + "/syslog-ng/root";
    const QString executable = root + "/usr/sbin/syslog-ng";
    const QString libraries = root + "/usr/lib/syslog-ng";
    const QString modules = FindFolder(root, "/usr/lib/syslog-ng", "*", "libafsocket.so");
    if (!QFileInfo(executable).isExecutable() || modules.isEmpty())
        return std::nullopt;
    return CollectorProgram{CollectorProgram::Kind::SyslogNg, executable, modules, libraries,
                            "a private copy of syslog-ng in " + root};
}

// The program's own library folder is put in front of any inherited LD_LIBRARY_PATH, so its
// libraries are found before the machine's. A program with no library folder gets the environment
// unchanged.
QProcessEnvironment EnvironmentFor(const CollectorProgram &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!program.libraryDirectory.isEmpty()) {
        const QString inherited = environment.value("LD_LIBRARY_PATH");
        environment.insert("LD_LIBRARY_PATH",
                           program.libraryDirectory + (inherited.isEmpty() ? QString() : ":" + inherited));
    }
    return environment;
}

// "3.38" from "syslog-ng 3 (3.38.1)"; the configuration must name it.
QString SyslogNgVersion(const CollectorProgram &program)
{
    // The private syslog-ng needs its library path even to print its version. A process that does
    // not finish within ten seconds is killed. Output that does not match, including none at all,
    // falls back to "3.38".
    QProcess version;
    version.setProcessEnvironment(EnvironmentFor(program));
    version.start(program.executable, {"--version"});
    if (!version.waitForFinished(10000)) {
        version.kill();
        version.waitForFinished(5000);
    }
    const auto match = QRegularExpression(R"(syslog-ng \d+ \((\d+\.\d+))").match(QString::fromLocal8Bit(version.readAll()));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("3.38");
}

// Backslashes are doubled before quotes are escaped; in the other order the backslash added before
// each quote would be doubled too. For example a"b becomes "a\"b".
QString Quoted(const QString &text)
{
    return '"' + QString(text).replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// ---- rsyslog ---------------------------------------------------------------

QString RsyslogInput(const CollectorInput &input)
{
    // The address is quoted and the port is written as a quoted number, for example port="5140".
    const QString where =
        QStringLiteral("address=%1 port=\"%2\"").arg(Quoted(QString::fromStdString(input.address))).arg(input.port);
    switch (input.transport) {
    case CollectorInput::Transport::Udp:
        return "input(type=\"imudp\" " + where + ")\n";
    case CollectorInput::Transport::Tcp:
        return "input(type=\"imtcp\" " + where + ")\n";
    case CollectorInput::Transport::Tls:
        // The certificates are the global defaults (below); clients are not
        // asked for one.
        return "input(type=\"imtcp\" " + where
               + " streamDriver.name=\"ossl\" streamDriver.mode=\"1\" streamDriver.authMode=\"anon\")\n";
    }
    return {};
}

// Each input module is loaded once however many inputs use it. TLS counts as TCP because imtcp
// carries it, so a UDP input plus a TLS input loads both modules.
QString RsyslogModules(const std::vector<CollectorInput> &inputs)
{
    bool udp = false;
    bool tcp = false;
    for (const CollectorInput &input : inputs) {
        udp = udp || !IsStream(input);
        tcp = tcp || IsStream(input);
    }
    return (udp ? QStringLiteral("module(load=\"imudp\")\n") : QString())
           + (tcp ? QStringLiteral("module(load=\"imtcp\")\n") : QString());
}

// The TLS driver takes its certificate, key and CA from the global settings.
QString RsyslogTlsFiles(const std::vector<CollectorInput> &inputs)
{
    // These driver settings are global, so the files of the first TLS input serve every TLS input.
    for (const CollectorInput &input : inputs) {
        if (input.transport == CollectorInput::Transport::Tls)
            return QStringLiteral(" DefaultNetstreamDriverCAFile=%1 DefaultNetstreamDriverCertFile=%2"
                                  " DefaultNetstreamDriverKeyFile=%3")
                .arg(Quoted(QString::fromStdString(input.caFile)), Quoted(QString::fromStdString(input.certFile)),
                     Quoted(QString::fromStdString(input.keyFile)));
    }
    return {};
}

// Control characters are kept as received; only what arrives over the test's
// inputs is written, one JSON object a line (a jsonf template ends each
// object with a line feed of its own).
QString RsyslogConfiguration(const std::vector<CollectorInput> &inputs, const QString &folder)
{
    // The work directory is the collector's own folder, so nothing is shared with a system
    // instance.
    QString text = QStringLiteral("global(workDirectory=%1 parser.escapeControlCharactersOnReceive=\"off\"%2)\n")
                       .arg(Quoted(folder), RsyslogTlsFiles(inputs));
    text += RsyslogModules(inputs);
    // Pri, facility and severity are written as JSON numbers, and the reported time in RFC 3164
    // form. The TAG goes out as "header" so that Entries can join it back to the MSG.
    text += QStringLiteral(
        "template(name=\"entry\" type=\"list\" option.jsonf=\"on\") {\n"
        "  property(outname=\"pri\" name=\"pri\" format=\"jsonf\" datatype=\"number\")\n"
        "  property(outname=\"facility\" name=\"syslogfacility\" format=\"jsonf\" datatype=\"number\")\n"
        "  property(outname=\"severity\" name=\"syslogseverity\" format=\"jsonf\" datatype=\"number\")\n"
        "  property(outname=\"timestamp\" name=\"timereported\" dateFormat=\"rfc3164\" format=\"jsonf\")\n"
        "  property(outname=\"hostname\" name=\"hostname\" format=\"jsonf\")\n"
        "  property(outname=\"header\" name=\"syslogtag\" format=\"jsonf\")\n"
        "  property(outname=\"msg\" name=\"msg\" format=\"jsonf\")\n"
        "  property(outname=\"app\" name=\"app-name\" format=\"jsonf\")\n"
        "  property(outname=\"procid\" name=\"procid\" format=\"jsonf\")\n"
        "  property(outname=\"msgid\" name=\"msgid\" format=\"jsonf\")\n"
        "  property(outname=\"sd\" name=\"structured-data\" format=\"jsonf\")\n"
        "}\n");
    for (const CollectorInput &input : inputs)
        text += RsyslogInput(input);
    // Messages whose input name is "rsyslogd" come from the daemon itself and would otherwise show
    // up in received.json as entries.
    text += QStringLiteral("if $inputname != \"rsyslogd\" then action(type=\"omfile\" file=%1 template=\"entry\")\n")
                .arg(Quoted(folder + "/received.json"));
    return text;
}

// ---- syslog-ng -------------------------------------------------------------

// Each source parses RFC 5424 as well as RFC 3164 (flags(syslog-protocol)
// for network(), always for syslog(), which reads octet-counted frames).
QString SyslogNgSource(const CollectorInput &input)
{
    QString options =
        QStringLiteral("ip(%1) port(%2)").arg(Quoted(QString::fromStdString(input.address))).arg(input.port);
    // An IPv6 address needs ip-protocol(6) as well as the address.
    if (IsIPv6(input))
        options += " ip-protocol(6)";
    switch (input.transport) {
    case CollectorInput::Transport::Udp:
        // UDP returns early because framing means nothing for datagrams.
        return "  network(" + options + " transport(\"udp\") flags(syslog-protocol));\n";
    case CollectorInput::Transport::Tcp:
        options += " transport(\"tcp\")";
        break;
    case CollectorInput::Transport::Tls:
        options +=
            QStringLiteral(" transport(\"tls\") tls(key-file(%1) cert-file(%2) peer-verify(optional-untrusted))")
                .arg(Quoted(QString::fromStdString(input.keyFile)), Quoted(QString::fromStdString(input.certFile)));
        break;
    }
    // Octet-counted streams go to syslog(). Other streams go to network() with syslog-protocol,
    // which reads one message per line.
    if (input.framing == CollectorInput::Framing::OctetCounting)
        return "  syslog(" + options + ");\n";
    return "  network(" + options + " flags(syslog-protocol));\n";
}

// No system() source and no include of the machine's configuration: only the
// test's inputs, written as JSON with the header (TAG) as it arrived.
QString SyslogNgConfiguration(const std::vector<CollectorInput> &inputs, const QString &folder,
                              const QString &version)
{
    // The @version line must name the running syslog-ng, which is why the version is read from the
    // program. keep-hostname(yes) keeps the host name sent in the message instead of putting the
    // sender's in its place. ts-format(bsd) matches the RFC 3164 time written by the rsyslog
    // template. stats-freq(0) keeps statistics messages out of the log.
    QString text = "@version: " + version + "\n";
    text += "options { keep-hostname(yes); chain-hostnames(no); use-dns(no); ts-format(bsd); stats-freq(0); };\n";
    text += "source s_test {\n";
    for (const CollectorInput &input : inputs)
        text += SyslogNgSource(input);
    text += "};\n";
    // The \n at the end of the template ends each JSON object with a line feed, so Entries can
    // split the file into lines.
    text += "destination d_json { file(" + Quoted(folder + "/received.json")
            + " template(\"$(format-json pri=int(${PRI}) facility=int(${FACILITY_NUM}) severity=int(${SEVERITY_NUM})"
              " timestamp=${S_STAMP} hostname=${HOST} header=${LEGACY_MSGHDR} msg=${MSG}"
              " app=${PROGRAM} procid=${PID} msgid=${MSGID} sd=${SDATA})\\n\")); };\n";
    text += "log { source(s_test); destination(d_json); };\n";
    return text;
}

// A number that arrives as text is converted, and text that is not a number gives 0. A missing or
// non-numeric field gives -1; for example "13" and 13 both give 13.
int IntField(const QJsonObject &object, const char *name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    return value.isString() ? value.toString().toInt() : value.toInt(-1);
}

// A field that is missing or not text gives an empty string.
std::string TextField(const QJsonObject &object, const char *name)
{
    return object.value(QLatin1String(name)).toString().toStdString();
}

// A parsed field; rsyslog writes "-" for nil where syslog-ng writes nothing.
std::string FieldOf(const QJsonObject &object, const char *name)
{
    const std::string value = TextField(object, name);
    return value == "-" ? std::string() : value;
}

// The MSG without the UTF-8 byte order mark one collector keeps and the other drops.
std::string MsgOf(const QJsonObject &object)
{
    const std::string msg = TextField(object, "msg");
    // The three bytes are removed only at the very start of the MSG; rfind with position 0 can
    // match only there.
    return msg.rfind("\xEF\xBB\xBF", 0) == 0 ? msg.substr(3) : msg;
}

// The machine's rsyslog modules: /usr/lib/<multiarch>/rsyslog.
QString SystemRsyslogModules()
{
    // An empty root makes the search start at the machine's own /usr/lib.
    const QString folder = FindFolder({}, "/usr/lib", "*", "rsyslog/imudp.so");
    return folder.isEmpty() ? QString() : folder + "/rsyslog";
}

} // namespace

// TIDEMARK_COLLECTOR_CACHE overrides the cache folder; otherwise it lies under the home folder in
// .cache/tidemark/collectors.
QString PrivateCollectorCache()
{
    const QString chosen = qEnvironmentVariable("TIDEMARK_COLLECTOR_CACHE");
    return chosen.isEmpty() ? QDir::homePath() + "/.cache/tidemark/collectors" : chosen;
}

// When TIDEMARK_COLLECTOR is set, only the collector it names is tried, and whyNot tells whether
// that name is unknown or its program is missing. Without it, machine rsyslog, machine syslog-ng
// and private rsyslog are tried in that order, so the private syslog-ng is used only when named.
std::optional<CollectorProgram> FindCollectorProgram(QString &whyNot)
{
    const QString choice = qEnvironmentVariable("TIDEMARK_COLLECTOR");
    const struct {
        const char *name;
        std::optional<CollectorProgram> (*find)();
    } choices[] = {
        {"rsyslog", MachineRsyslog},
        {"syslog-ng", MachineSyslogNg},
        {"private-rsyslog", PrivateRsyslog},
        {"private-syslog-ng", PrivateSyslogNg},
    };
    if (!choice.isEmpty()) {
        for (const auto &candidate : choices) {
            if (choice == QLatin1String(candidate.name)) {
                if (auto program = candidate.find())
                    return program;
                // mid(8) drops the eight characters of "private-", so "private-rsyslog" names the
                // script argument "rsyslog".
                whyNot = "TIDEMARK_COLLECTOR=" + choice + " names a collector that is not there" +
                         (choice.startsWith("private-")
                              ? " (bash scripts/private-collector.sh " + choice.mid(8) + " unpacks it into " +
                                    PrivateCollectorCache() + ")"
                              : QString());
                return std::nullopt;
            }
        }
        whyNot = "TIDEMARK_COLLECTOR=" + choice + " is none of rsyslog, syslog-ng, private-rsyslog, private-syslog-ng";
        return std::nullopt;
    }
    for (auto find : {MachineRsyslog, MachineSyslogNg, PrivateRsyslog})
        if (auto program = find())
            return program;
    whyNot = "no rsyslogd or syslog-ng on this machine and no private copy in " + PrivateCollectorCache() +
             " (the test command makes one: bash scripts/private-collector.sh rsyslog)";
    return std::nullopt;
}

// Each step returns as soon as it sets failure_, so a failed collector never starts its daemon and
// Running stays false. A port of 0 is replaced by a free loopback port of the matching socket type
// before the configuration is written, because the configuration names the ports.
SyslogCollector::SyslogCollector(std::vector<CollectorInput> inputs) : inputs_(std::move(inputs))
{
    if (!directory_.isValid()) {
        failure_ = "cannot create the collector's folder";
        return;
    }
    const auto program = FindCollectorProgram(failure_);
    if (!program)
        return;
    program_ = *program;
    for (CollectorInput &input : inputs_)
        if (input.port == 0)
            input.port = FreeLoopbackPort(IsStream(input) ? SOCK_STREAM : SOCK_DGRAM, IsIPv6(input));
    // PrepareTlsModules can replace moduleDirectory, so it must run before Arguments reads that
    // field when the daemon starts.
    if (!PrepareTlsModules())
        return;

    QFile configuration(Path("collector.conf"));
    // A write that returns -1 counts as a failure, like a file that cannot be opened.
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(Configuration().toUtf8()) < 0) {
        failure_ = "cannot write " + configuration.fileName();
        return;
    }
    configuration.close();

    QProcess &daemon = daemon_.process;
    daemon.setProcessEnvironment(EnvironmentFor(program_));
    // stdout and stderr both go to daemon.out, so DaemonOutput shows the daemon's complaints in
    // the order they came. The null device on stdin keeps the daemon from waiting on the test's
    // input.
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.setStandardOutputFile(Path("daemon.out"));
    daemon.setStandardInputFile(QProcess::nullDevice());
    daemon.setWorkingDirectory(directory_.path());
    daemon.start(program_.executable, Arguments());
    // Only the start is checked here; a daemon that exits later shows up as Running returning
    // false.
    if (!daemon.waitForStarted(10000))
        failure_ = program_.executable + " could not be started: " + daemon.errorString();
}

SyslogCollector::~SyslogCollector()
{
    daemon_.Stop(); // before its folder goes
}

// For syslog-ng, building the configuration runs the program once more to read its version.
QString SyslogCollector::Configuration() const
{
    if (program_.kind == CollectorProgram::Kind::SyslogNg)
        return SyslogNgConfiguration(inputs_, directory_.path(), SyslogNgVersion(program_));
    return RsyslogConfiguration(inputs_, directory_.path());
}

QStringList SyslogCollector::Arguments() const
{
    if (program_.kind == CollectorProgram::Kind::SyslogNg) {
        // In the foreground, with its own persist, pid and control files.
        QStringList arguments = {"-F", "--no-caps", "-f", Path("collector.conf"), "-R", Path("persist"),
                                 "-p", Path("collector.pid"), "-c", Path("control")};
        if (!program_.moduleDirectory.isEmpty())
            arguments << "--module-path=" + program_.moduleDirectory;
        return arguments;
    }
    // rsyslog stays in the foreground with -n, reads the test's configuration with -f and writes
    // its pid file in the test's folder with -i. -M takes the private or merged module folder.
    QStringList arguments = {"-n", "-f", Path("collector.conf"), "-i", Path("collector.pid")};
    if (!program_.moduleDirectory.isEmpty())
        arguments << "-M" << program_.moduleDirectory;
    return arguments;
}

bool SyslogCollector::Running() const
{
    return daemon_.process.state() == QProcess::Running;
}

// The description comes first, so a failure message tells which program ran, followed by its
// output and any failure_ text.
QString SyslogCollector::DaemonOutput() const
{
    QFile output(Path("daemon.out"));
    const QString text = output.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(output.readAll()) : QString();
    return program_.description + ":\n" + text + (failure_.isEmpty() ? QString() : "\n" + failure_);
}

// The whole file is read again on each call, so each call returns every entry so far. The text
// joins TAG and MSG, so a header "app[42]:" and a msg " hello" give "app[42]: hello"; the last
// field keeps the MSG alone without the byte order mark.
std::vector<SyslogCollector::Entry> SyslogCollector::Entries() const
{
    std::vector<Entry> entries;
    QFile received(Path("received.json"));
    if (!received.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray &line : received.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.isEmpty())
            continue; // a line still being written
        Entry entry{IntField(object, "pri"),
                    IntField(object, "facility"),
                    IntField(object, "severity"),
                    TextField(object, "timestamp"),
                    TextField(object, "hostname"),
                    TextField(object, "header") + TextField(object, "msg"),
                    FieldOf(object, "app"),
                    FieldOf(object, "procid"),
                    FieldOf(object, "msgid"),
                    FieldOf(object, "sd"),
                    MsgOf(object)};
        // The probe mark is looked for in the joined text, where it appears as the TAG that
        // SendProbe wrote.
        if (entry.text.find(kProbeText) == std::string::npos)
            entries.push_back(std::move(entry));
    }
    return entries;
}

// One timeout covers all inputs together, not each one. Any input still not ready when it runs
// out, or a daemon that exits, gives false.
bool SyslogCollector::WaitUntilListening(int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    for (const CollectorInput &input : inputs_) {
        const std::string probe = ProbeText(input);
        for (;;) {
            if (!Running())
                return false;
            bool ready = false;
            // A stream input is ready as soon as a connection succeeds. A UDP input cannot be
            // tested that way, so it is ready only once its own probe shows up in received.json.
            if (IsStream(input)) {
                ready = ConnectsToLoopback(input.port, IsIPv6(input));
            } else {
                // The probe is sent again on each round, because one sent before the daemon opened
                // its socket is lost.
                SendProbe(input, probe);
                QThread::msleep(50);
                QFile received(Path("received.json"));
                ready = received.open(QIODevice::ReadOnly) && received.readAll().contains(probe.c_str());
            }
            if (ready)
                break;
            if (waited.elapsed() >= timeoutMs)
                return false;
            QThread::msleep(50);
        }
    }
    return true;
}

// Extra work is needed only for rsyslog with at least one TLS input, and only when the module
// folder lacks the ossl driver. A private rsyslog without the driver fails. Machine rsyslog
// borrows the driver from a private rsyslog-tls copy.
bool SyslogCollector::PrepareTlsModules()
{
    const bool tls = std::any_of(inputs_.begin(), inputs_.end(), [](const CollectorInput &input) {
        return input.transport == CollectorInput::Transport::Tls;
    });
    if (!tls || program_.kind != CollectorProgram::Kind::Rsyslog)
        return true;
    const QString driverName = "lmnsd_ossl.so";
    const QString modules = program_.moduleDirectory.isEmpty() ? SystemRsyslogModules() : program_.moduleDirectory;
    if (QFileInfo::exists(modules + "/" + driverName))
        return true;
    if (!program_.moduleDirectory.isEmpty()) {
        failure_ = program_.description + " has no TLS driver (bash scripts/private-collector.sh rsyslog adds it)";
        return false;
    }
    const QString driverFolder =
        FindFolder(PrivateCollectorCache() + "/rsyslog-tls/root", "/usr/lib", "*", "rsyslog/" + driverName);
    // An empty modules text means the machine's rsyslog module folder was not found, so there is
    // nothing to link beside the driver.
    if (modules.isEmpty() || driverFolder.isEmpty()) {
        failure_ = "this machine's rsyslogd has no TLS driver, and there is no private one in "
                   + PrivateCollectorCache()
                   + "/rsyslog-tls (bash scripts/private-collector.sh rsyslog-tls unpacks it)";
        return false;
    }
    // The machine's modules and the driver side by side, for -M.
    const QString own = Path("modules");
    QDir().mkpath(own);
    // Each machine module and the borrowed driver are linked into one folder, because -M takes a
    // single module folder. A link that fails is not reported.
    for (const QFileInfo &module : QDir(modules).entryInfoList({"*.so"}, QDir::Files))
        QFile::link(module.absoluteFilePath(), own + "/" + module.fileName());
    QFile::link(driverFolder + "/rsyslog/" + driverName, own + "/" + driverName);
    program_.moduleDirectory = own;
    program_.description += " with the TLS driver from " + driverFolder;
    return true;
}

// The file is polled every 20 ms until at least count entries exist or the timeout passes. The
// result can therefore hold fewer entries than asked for, and a count of 0 returns at once.
std::vector<SyslogCollector::Entry> SyslogCollector::WaitForEntries(size_t count, int timeoutMs) const
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto entries = Entries();
        if (entries.size() >= count || waited.elapsed() >= timeoutMs)
            return entries;
        QThread::msleep(20);
    }
}
