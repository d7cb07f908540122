// The record form of the panel project: the project file (".qmx") and the clipboard records
// of one unit or one page. Each type is written as its field records in a fixed order and read
// back by key, so readers skip records they do not know.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

#include "model/DataDisplay.h"
#include "model/PanelStream.h"

namespace Tovra { inline namespace VarnPanel {

// The text of the "FileVer" record that opens every project file.
extern const char kProjectSignature[];

// What a clipboard record holds, and the MIME type that carries it.
enum ClipboardKind : int { kClipboardNothing = -1, kClipboardUnit = 1, kClipboardPage = 2 };
extern const char kUnitMimeType[];  // "tovralcd/page/unit"
extern const char kPageMimeType[];  // "tovralcd/page"

// The value of a "DataDisplay" record.
void WriteDataDisplay(const DataDisplay& display, QByteArray& buffer);
// One record per unit under the list key followed by "^" and the unit's kind code.
void WriteUnitList(QByteArrayView listKey, const std::vector<Unit>& units, QByteArray& buffer);

// The whole project file of a document.
QByteArray ProjectFileBytes(const DataDisplay& display);
// The size of that file, counted without writing it; `longText` (if given) receives its first
// text longer than a load reads (none when there is none).
qint64 ProjectFileSize(const DataDisplay& display, QString* longText = nullptr);

// What a file adds to the bytes read from it: where its bytes from an offset on may first be
// other than zero (past a hole, whose zero bytes need not be read), and `unchanged`, called once
// it is read and as soon as its reading fails, which raises the file's own refusal when it
// changed meanwhile: that refusal is then what is refused, whatever the bytes read showed.
struct FileReading {
  DataFrom dataFrom;
  std::function<void()> unchanged;
};

// The document of a project file read from a source of `size` bytes, each byte at most once
// (StreamReader); false, with the target untouched, when it is not a project file of this
// version or holds values the editor cannot work with (display size, scale, grid steps, bitmaps
// shorter than their size). Every other value, a font of any size among them, is taken as
// stored. Every record is checked where the walk reaches it, before anything of it is kept: its
// head by the stream's rule (at the top of the file its name must also be a name, or the file is
// no project), its length within the record or file that holds it and within what a record of
// its kind holds (a number, a flag or a byte a few bytes, a text the longest the editor holds, the
// document what a saved file may hold), and a field must hold the one value of its kind. Records
// that no reader uses, at any depth and of any name, are skipped by their length, and of a key
// read once only the first record is read. The version is read up to its first zero byte within
// the bytes of the longest one a message shows; a file of another version is refused at its
// version record, and nothing after that record is read. `why` (if given) receives the message of
// what was refused: the fault, the record (or the record holding a record without a name), the
// byte where it begins and what was expected there; the record missing and the record that lacks
// it; the value out of range with the range expected; that the source could not be read, or that
// memory ran out. `file` gives what a file adds to its bytes (FileReading).
bool ReadProject(qint64 size, const ReadAt& read, DataDisplay& target, QString* why = nullptr, const FileReading& file = {});

// Why Save would refuse the document, or nothing: a file larger than Open reads (kMostFileBytes),
// saying that the library's bitmaps are too large when they take most of it, or a text longer
// than Open reads.
QString SaveRefusal(const DataDisplay& display);
// False when the file was not written; the old file then stays as it was, and `why` (if given)
// receives the file's name and the system's reason, one line each (and the folder that cannot be
// written, where that is why), that memory ran out, or SaveRefusal.
bool SaveProject(const DataDisplay& display, const QString& path, QString* why = nullptr);
bool SaveProject(const QString& path);
// False, the document unchanged, when the file cannot be opened or read as a project
// (ReadProject from the file, StreamFile), or was changed while it was read
// (StreamFile::RequireUnchanged); `why` (if given) then receives why.
bool LoadProject(DataDisplay& display, const QString& path, QString* why = nullptr);
bool LoadProject(const QString& path);

// The values a loaded project must hold: display 64..640 x 16..320 pixels, scale 1..4, grid
// steps above 0, every bitmap's pixels at least as many bytes as its size needs. Raises
// "StreamValueRangeError" with a line naming the first value refused and one saying what was
// expected.
void RequireUsableProject(const DataDisplay& display);

// Pastes the unit record when there is one, else the page record: a clipboard that carries a
// unit is never read as a page.
bool PasteClipboardRecords(DataDisplay& display, const QByteArray& unitRecord, const QByteArray& pageRecord);

} }  // namespace Tovra::VarnPanel
