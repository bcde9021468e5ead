#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair in raw mode. The holder keeps the master side; the program
// opens slavePath() as its serial device. The slave side stays open here too, so the
// master never sees a hang-up while the program closes and reopens its port.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }
    // The slave side held here (e.g. to read the line settings the program applied).
    int slaveFd() const { return slave_; }

    // Writes all bytes to the master side; false on failure.
    bool write(const QByteArray& bytes);
    // Reads what is waiting on the master side without blocking (at most
    // `max` bytes when max >= 0).
    QByteArray readAvailable(qsizetype max = -1);
    // Closes the master side, as an unplugged adapter leaves the program's device.
    void closeMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};
