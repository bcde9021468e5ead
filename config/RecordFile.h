#pragma once
// The program's own text-file records: comma-separated fields, texts between double quotes
// (no escapes, may span lines), numbers in plain decimal with ".", each record ended by CR LF.
// Characters are bytes 0..255 (Latin-1).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

class QIODevice;

// A read that cannot go on; what() is the error's description shown after the caller's text.
// A wrong section keyword carries an empty description.
class ConfigReadError : public std::runtime_error {
public:
    explicit ConfigReadError(const QString& description);
    QString description() const { return QString::fromLatin1(what()); }
};

class ConfigWriteError : public std::runtime_error {
public:
    explicit ConfigWriteError(const QString& description);
    QString description() const { return QString::fromLatin1(what()); }
};

// Error descriptions used by the readers.
inline const QString ErrFileNotFound = QStringLiteral("File not found");
inline const QString ErrPastEnd = QStringLiteral("Input past end of file");
inline const QString ErrTypeMismatch = QStringLiteral("Type mismatch");
inline const QString ErrOverflow = QStringLiteral("Overflow");
inline const QString ErrSubscript = QStringLiteral("Subscript out of range");

class RecordReader {
public:
    explicit RecordReader(QByteArray data);
    // Reads the whole file; throws ConfigReadError when it is missing or unreadable.
    static RecordReader fromFile(const QString& name);

    // Fields are taken one after another whatever the line breaks; every read throws
    // ConfigReadError at the end of the data or when the field does not convert or fit.
    QString readText();
    int16_t readInt16();
    uint8_t readByte();
    int32_t readInt32();
    float readSingle();
    double readDouble();

    // Reads a text field and throws (empty description) unless it equals keyword exactly.
    void expectKeyword(const QString& keyword);

    bool atEnd() const;

private:
    QByteArray rawField();
    double readWholeField();

    QByteArray data_;
    qsizetype pos_ = 0;
};

// Buffers one record and writes it on endRecord(); throws ConfigWriteError on a failed write.
class RecordWriter {
public:
    explicit RecordWriter(QIODevice& out);

    // A double quote inside a text has no escape in this format and is written as an apostrophe.
    RecordWriter& text(const QString& s);
    RecordWriter& whole(qint64 v);
    RecordWriter& single(float v);
    RecordWriter& dbl(double v);
    void endRecord();

private:
    void separator();

    QIODevice& out_;
    QByteArray line_;
    bool first_ = true;
};

// Shortest plain-decimal forms that read back to the same value (no exponent).
QByteArray formatSingle(float v);
QByteArray formatDouble(double v);
