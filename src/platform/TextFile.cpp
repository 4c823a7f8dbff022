#include "platform/TextFile.h"

#include "platform/ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <array>

namespace orbel {

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five undefined bytes (kept as C1 controls).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Every byte's character in one table: every record a unit sends is decoded.
constexpr std::array<char16_t, 256> kCharacters = [] {
    std::array<char16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b);
    return table;
}();
} // namespace

char16_t Cp1252Unicode(unsigned char b) {
    return kCharacters[b];
}

void DecodeCp1252Into(QString& out, QByteArrayView bytes) {
    // Records are decoded into reused texts, mostly of the length they had: the resizing is
    // a call into the library.
    if (out.size() != bytes.size() || bytes.isEmpty()) out.resize(bytes.size());
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = kCharacters[s[i]];
}

QString DecodeCp1252(const QByteArray& bytes) {
    QString out;
    DecodeCp1252Into(out, bytes);
    return out;
}

namespace {
char Cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // An undefined byte read back as itself.
    if (c <= 0x9F) return kHigh[c - 0x80] ? '?' : static_cast<char>(c);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) return static_cast<char>(0x80 + k);
    return '?';
}
} // namespace

void AppendCp1252(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* d = out.data() + start;
    const char16_t* s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = s[i] < 0x80 ? static_cast<char>(s[i]) : Cp1252Byte(s[i]);
}

QByteArray EncodeCp1252(const QString& text) {
    QByteArray out;
    AppendCp1252(out, text);
    return out;
}

bool IsDatabaseFileName(const QString& path) {
    for (const char* end : {".qvb", ".qvb-wal", ".qvb-shm", ".qvb-journal"})
        if (path.endsWith(QLatin1String(end), Qt::CaseInsensitive)) return true;
    return false;
}

bool TryReadTextFile(const QString& path, QString* text) {
    if (IsDatabaseFileName(path)) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *text = DecodeCp1252(f.readAll());
    return true;
}

QString ReadTextFile(const QString& path) {
    QString text;
    if (!TryReadTextFile(path, &text)) throw OrbelError(QStringLiteral("Cannot read file ") + path);
    return text;
}

// The message names the file once: the reason without the path (or the path of its
// temporary copy) that the file classes put into their error texts.
static QString WithoutPath(QString reason, const QString& path) {
    reason.replace(path + QStringLiteral(".tmp"), QString());
    reason.replace(path, QString());
    return reason.simplified();
}

void WriteBinaryFile(const QString& path, const QByteArray& bytes) {
    if (IsDatabaseFileName(path))
        throw OrbelError(QStringLiteral("Cannot write file ") + path +
                         QStringLiteral(": it is a database's file"));
    QSaveFile f(path);
    // A read-only file or folder is honoured even for a privileged user: a locked
    // project file is read-only and must never be replaced behind the user's back.
    QFileInfo info(path);
    if (info.exists() && !(info.permissions() & QFile::WriteOwner))
        throw OrbelError(QStringLiteral("Cannot write file ") + path +
                         QStringLiteral(": the file is read-only"));
    QFileInfo folder(info.absolutePath());
    if (folder.exists() && !(folder.permissions() & QFile::WriteOwner))
        throw OrbelError(QStringLiteral("Cannot write file ") + path +
                         QStringLiteral(": the folder is read-only"));
    if (!f.open(QIODevice::WriteOnly))
        throw OrbelError(QStringLiteral("Cannot write file ") + path + QStringLiteral(": ") +
                         WithoutPath(f.errorString(), path));
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw OrbelError(QStringLiteral("Cannot write file ") + path + QStringLiteral(": ") +
                         WithoutPath(f.errorString(), path));
}

void WriteTextFile(const QString& path, const QString& text) {
    WriteBinaryFile(path, EncodeCp1252(text));
}

void AppendTextFile(const QString& path, const QString& text) {
    if (IsDatabaseFileName(path))
        throw OrbelError(QStringLiteral("Cannot write file ") + path +
                         QStringLiteral(": it is a database's file"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw OrbelError(QStringLiteral("Cannot write file ") + path);
    f.write(EncodeCp1252(text));
}

QString JoinCrLf(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

QStringList SplitLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t.split(QChar('\n'));
}

bool FileExists(const QString& path) {
    return QFileInfo(path).isFile();
}
bool FolderExists(const QString& path) {
    return QFileInfo(path).isDir();
}

} // namespace orbel
