#pragma once
// Text files are read and written whole, in Windows-1252. Writes go to a temporary
// file in the same folder that is renamed over the target, so a failed write never
// destroys the old file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace orbel {

QString DecodeCp1252(const QByteArray& bytes);
// One byte of Windows-1252 as its character (the five undefined bytes as themselves).
char16_t Cp1252Unicode(unsigned char byte);
// The bytes decoded into out, reusing its storage where it has room.
void DecodeCp1252Into(QString& out, QByteArrayView bytes);
// Characters outside Windows-1252 become "?".
QByteArray EncodeCp1252(const QString& text);
// The same appended to out, so that a file's parts are encoded into one buffer.
void AppendCp1252(QByteArray& out, QStringView text);

// A logging database's file by its name: the database (".qvb"), its WAL log and index and its
// journal ("-wal", "-shm", "-journal" after it); case ignored. Only SQLite opens them: a text
// read would drop SQLite's locks when it closes, a text write would replace the live file.
bool IsDatabaseFileName(const QString& path);

// Throws OrbelError when the file cannot be read (a database's file is never read as text).
QString ReadTextFile(const QString& path);
bool TryReadTextFile(const QString& path, QString* text);

// Atomic whole-file write; throws OrbelError (the old file stays) when it fails. A database's
// file is refused and left as it is.
void WriteTextFile(const QString& path, const QString& text);
void WriteBinaryFile(const QString& path, const QByteArray& bytes);
void AppendTextFile(const QString& path, const QString& text);

// Joins lines with CR LF, the line end of the classic formats.
QString JoinCrLf(const QStringList& lines);
// Splits on CR LF, LF or CR.
QStringList SplitLines(const QString& text);

bool FileExists(const QString& path);
bool FolderExists(const QString& path);

} // namespace orbel
