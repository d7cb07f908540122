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

// Where a top-level record that ReadProjectRecords kept lies: at `At` in the file, at `Kept` in
// the records kept, `Size` bytes long.
struct KeptRecord {
  qint64 At = 0;
  qsizetype Kept = 0;
  qsizetype Size = 0;
};

// The document of project file bytes; false, with the target untouched, when the bytes are not
// a project file of this version or hold values the editor cannot work with (display size,
// scale, grid steps, bitmaps shorter than their size). Every other value, a font of any size
// among them, is taken as stored. `why` (if given) receives the message of what was refused:
// the stream's error, the missing record, the file's version or the value out of range; for a
// fault of the stream, also the innermost record that holds it and the byte where that record
// begins: of the file when the bytes are the records kept from it (`kept`), else of the bytes.
bool ReadProjectFileBytes(const QByteArray& bytes, DataDisplay& target, QString* why = nullptr,
                          const std::vector<KeptRecord>* kept = nullptr);

// Reads `count` bytes at an offset of a source into `out`; raises an error when it cannot.
using ReadAt = std::function<void(qint64 offset, char* out, qsizetype count)>;
// The top-level records of a project file that a load uses ("FileVer" and "DataDisplay", the
// first of each) as a buffer of their own, read from a source of `size` bytes through a window
// read ahead, so that many small records cost few reads: of any other record only the head is
// read. A file that is no project is refused at its first record that shows it, and nothing
// after that record is read: one that does not begin with a name (an empty key as in a run of
// zero bytes, a byte that is not printable ASCII, a key of more than 255 bytes), one that runs
// past the end, a signature of another version. Raises the stream errors (as StreamFaultError at
// the file's byte where the record begins), StreamFileVersionError naming the version, and
// StreamRecordMissing (no "FileVer"). `places` (if given) receives where each kept record lies.
QByteArray ReadProjectRecords(qint64 size, const ReadAt& read, std::vector<KeptRecord>* places = nullptr);
// The same from a file ("StreamOpenFileError" when it cannot be opened or read, saying why: the
// system's reason, or what the path names when that is no file).
QByteArray ReadProjectRecords(const QString& path, std::vector<KeptRecord>* places = nullptr);

// False when the file could not be written; the old file then stays as it was, and `why` (if
// given) receives the file's name and the system's reason, one line each (and the folder that
// cannot be written, where that is why), or that memory ran out.
bool SaveProject(const DataDisplay& display, const QString& path, QString* why = nullptr);
bool SaveProject(const QString& path);
// False, the document unchanged, when the file cannot be read as a project; only the records
// it uses are read into memory (ReadProjectRecords). `why` (if given) then receives what was
// refused, as ReadProjectFileBytes gives it, or the stream or file error.
bool LoadProject(DataDisplay& display, const QString& path, QString* why = nullptr);
bool LoadProject(const QString& path);

// The values a loaded project must hold: display 64..640 x 16..320 pixels, scale 1..4, grid
// steps above 0, every bitmap's pixels at least as many bytes as its size needs. Raises
// "StreamValueRangeError" with a line naming the first value refused.
void RequireUsableProject(const DataDisplay& display);

// Pastes the unit record when there is one, else the page record: a clipboard that carries a
// unit is never read as a page.
bool PasteClipboardRecords(DataDisplay& display, const QByteArray& unitRecord, const QByteArray& pageRecord);

} }  // namespace Tovra::VarnPanel
