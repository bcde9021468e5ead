#include "config/RecordFile.h"

#include "platform/Num.h"

#include <QFile>
#include <QIODevice>
#include <charconv>
#include <cmath>
#include <optional>

ConfigReadError::ConfigReadError(const QString& description)
    : std::runtime_error(description.toLatin1().toStdString())
{
}

ConfigWriteError::ConfigWriteError(const QString& description)
    : std::runtime_error(description.toLatin1().toStdString())
{
}

RecordReader::RecordReader(QByteArray data) : data_(std::move(data)) {}

RecordReader RecordReader::fromFile(const QString& name)
{
    QFile f(name);
    if (!f.exists())
        throw ConfigReadError(ErrFileNotFound);
    if (!f.open(QIODevice::ReadOnly))
        throw ConfigReadError(f.errorString());
    QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ConfigReadError(f.errorString());
    return RecordReader(std::move(all));
}

bool RecordReader::atEnd() const
{
    return pos_ >= data_.size();
}

static bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Skips what follows a field up to and including its delimiter (comma or line end).
QByteArray RecordReader::rawField()
{
    const qsizetype n = data_.size();
    while (pos_ < n && isBlank(data_[pos_]))
        ++pos_;
    if (pos_ >= n)
        throw ConfigReadError(ErrPastEnd);

    QByteArray field;
    if (data_[pos_] == '"') {
        const qsizetype close = data_.indexOf('"', pos_ + 1);
        if (close < 0)
            throw ConfigReadError(ErrPastEnd);
        field = data_.mid(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        // Anything between the closing quote and the delimiter is dropped.
        while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n')
            ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && data_[pos_] != ',' && data_[pos_] != '\r' && data_[pos_] != '\n')
            ++pos_;
        field = data_.mid(start, pos_ - start).trimmed();
    }
    if (pos_ < n) {
        if (data_[pos_] == ',') {
            ++pos_;
        } else if (data_[pos_] == '\r') {
            ++pos_;
            if (pos_ < n && data_[pos_] == '\n')
                ++pos_;
        } else {
            ++pos_;  // '\n'
        }
    }
    return field;
}

QString RecordReader::readText()
{
    return QString::fromLatin1(rawField());
}

void RecordReader::expectKeyword(const QString& keyword)
{
    // Said, so a file that is no configuration at all is told as such.
    if (readText() != keyword)
        throw ConfigReadError(QStringLiteral("\"%1\" expected").arg(keyword));
}

template <typename F>
static F parseFloating(QByteArray field)
{
    field = field.trimmed();
    if (field.isEmpty())
        return F(0);
    const char* b = field.constData();
    const char* e = b + field.size();
    if (*b == '+')
        ++b;
    F v{};
    auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range)
        throw ConfigReadError(ErrOverflow);
    if (ec != std::errc() || p != e)
        throw ConfigReadError(ErrTypeMismatch);
    return v;
}

// Whole-number fields take the nearest whole number, a half going to the even one.
template <typename Int>
static Int checkedWhole(std::optional<Int> v)
{
    if (!v)
        throw ConfigReadError(ErrOverflow);
    return *v;
}

double RecordReader::readWholeField()
{
    const double v = parseFloating<double>(rawField());
    if (std::isnan(v))
        throw ConfigReadError(ErrTypeMismatch);
    return v;
}

int16_t RecordReader::readInt16()
{
    return checkedWhole(toInt16(readWholeField()));
}

uint8_t RecordReader::readByte()
{
    return checkedWhole(toByte(readWholeField()));
}

int32_t RecordReader::readInt32()
{
    return checkedWhole(toInt32(readWholeField()));
}

float RecordReader::readSingle()
{
    return parseFloating<float>(rawField());
}

double RecordReader::readDouble()
{
    return parseFloating<double>(rawField());
}

RecordWriter::RecordWriter(QIODevice& out) : out_(out)
{
    line_.reserve(256);
}

void RecordWriter::separator()
{
    if (!first_)
        line_ += ',';
    first_ = false;
}

RecordWriter& RecordWriter::text(const QString& s)
{
    separator();
    QByteArray bytes = s.toLatin1();
    bytes.replace('"', '\'');
    line_ += '"';
    line_ += bytes;
    line_ += '"';
    return *this;
}

RecordWriter& RecordWriter::whole(qint64 v)
{
    separator();
    line_ += QByteArray::number(v);
    return *this;
}

RecordWriter& RecordWriter::single(float v)
{
    separator();
    line_ += formatSingle(v);
    return *this;
}

RecordWriter& RecordWriter::dbl(double v)
{
    separator();
    line_ += formatDouble(v);
    return *this;
}

void RecordWriter::endRecord()
{
    line_ += "\r\n";
    const qint64 written = out_.write(line_);
    if (written != line_.size())
        throw ConfigWriteError(out_.errorString().isEmpty() ? QStringLiteral("Device I/O error")
                                                            : out_.errorString());
    line_.clear();
    first_ = true;
}

template <typename F>
static QByteArray formatFloating(F v)
{
    // Fixed notation without a precision gives the shortest digits that read back exactly.
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc())
        return QByteArray("0");
    return QByteArray(buf, p - buf);
}

QByteArray formatSingle(float v)
{
    return formatFloating(v);
}

QByteArray formatDouble(double v)
{
    return formatFloating(v);
}
