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
// Reads the value range [begin, end) into the target, its pages and bitmaps rebuilt. Raises
// the stream errors and StreamRecordMissing; the target may be half filled then.
void ReadDataDisplay(DataDisplay& target, qsizetype begin, qsizetype end, const QByteArray& buffer);

// One record per unit under the list key followed by "^" and the unit's kind code.
void WriteUnitList(QByteArrayView listKey, const std::vector<Unit>& units, QByteArray& buffer);
// Empties the target and appends one unit per record of the list key and a known kind code, in
// record order; other records are skipped.
void ReadUnitList(QByteArrayView listKey, const SectionIndex& index, const QByteArray& buffer, std::vector<Unit>& target);

// The whole project file of a document.
QByteArray ProjectFileBytes(const DataDisplay& display);
// The size of that file, counted without writing it.
qint64 ProjectFileSize(const DataDisplay& display);

// The document of project file bytes; false, with the target untouched, when the bytes are not
// a project file of this version or hold values the editor cannot work with (display size,
// scale, grid steps, bitmaps shorter than their size). Every other value, a font of any size
// among them, is taken as stored. `why` (if given) receives the message of what was refused:
// the stream's error, the missing record, the file's version or the value out of range with the
// range expected; for a fault of the stream, also the innermost record that holds it and the
// byte of the bytes where that record begins.
bool ReadProjectFileBytes(const QByteArray& bytes, DataDisplay& target, QString* why = nullptr);

// Reads `count` bytes at an offset of a source into `out`; raises an error when it cannot.
using ReadAt = std::function<void(qint64 offset, char* out, qsizetype count)>;
// The records of a project file that a load uses, as project file bytes of their own, read from a
// source of `size` bytes where they lie, through a window read ahead (many small records cost few
// reads). Every record is checked before anything of it is kept: its head must be a name (not an
// empty key as in a run of zero bytes, a byte that is not printable ASCII, a key of more than 255
// bytes), its length must lie within the record or file that holds it and within what a record of
// its kind holds (a number, a flag or a byte a few bytes, the version record the longest version
// a message shows, "DataDisplay" what a saved file may hold), and a field must hold the one value
// of its kind. Records that no reader uses, at any depth, are skipped unread, and of a key read
// once only the first record is read. A file that is no project is refused at the first record
// that shows it, a file of another version at its version record, and nothing after that record
// is read. Raises ExceptionError naming the fault, the record (or the record holding a record
// without a name), the file's byte where it begins and what was expected there, and
// StreamRecordMissing for a record that a value lacks, with the record lacking it and its byte.
QByteArray ReadProjectRecords(qint64 size, const ReadAt& read);
// The same from a file ("StreamOpenFileError" when it cannot be opened or read, saying why: the
// system's reason, or what the path names when that is no file).
QByteArray ReadProjectRecords(const QString& path);

// False when the file was not written; the old file then stays as it was, and `why` (if given)
// receives the file's name and the system's reason, one line each (and the folder that cannot be
// written, where that is why), that memory ran out, or that the file would be larger than Open
// reads (kMostFileBytes) and why: the library's bitmaps, when they take most of it.
bool SaveProject(const DataDisplay& display, const QString& path, QString* why = nullptr);
bool SaveProject(const QString& path);
// False, the document unchanged, when the file cannot be read as a project; only the records
// it uses are read into memory (ReadProjectRecords). `why` (if given) then receives what was
// refused, as ReadProjectRecords and ReadProjectFileBytes give it, the file error, or that
// memory ran out.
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
