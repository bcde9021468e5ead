#include "iomodules/IomTable.h"
#include <algorithm>

void resetIomHandOver()
{
    CurrentIoIndex = 0;
    CurrentIoName.clear();
    CurrentIoRow = 0;
    DebounceTime = 3;
}

int iomPointCount(int kind)
{
    switch (kind) {
    case IomSwitch:
    case IomSwitchAndLed:
        return IomSwitchInputs;
    case IomAnalogue:
        return IomAnalogueChannels;
    case IomLed:
        return IomLedOutputs;
    default:
        return 0;
    }
}

bool iomIndexInRange(int kind, int index)
{
    const int n = iomPointCount(kind);
    // Kinds without points have no index to check.
    return n == 0 || (index >= 0 && index < n);
}

QString iomPointName(int kind, int index)
{
    const int n = iomPointCount(kind);
    if (n == 0 || index < 0 || index >= n)
        return {};
    if (kind == IomAnalogue)
        return QString::number(index + 1);
    return QChar(u'A' + index / 8) + QString::number(index % 8 + 1);
}

int16_t iomKeyCode(bool ctrl, bool shift, int keyTop, int character)
{
    const uint16_t code = uint16_t((ctrl ? 0x8000u : 0u) | (shift ? 0x4000u : 0u) | ((unsigned(keyTop) & 63u) << 8) |
                                   (unsigned(character) & 255u));
    return int16_t(code);
}

std::optional<int16_t> appendIomRow()
{
    int row = T.IomCount;
    if (row <= 0)
        row = 1;
    if (row + 1 > MaxIomCount)
        return std::nullopt;
    T.IomTable.resize(size_t(row) + 2);
    T.IomCount = int16_t(row + 1);
    CurrentIoRow = int16_t(row);
    return int16_t(row);
}

void clearIomRow(int row)
{
    if (row < 1 || row >= T.IomCount || size_t(row) >= T.IomTable.size())
        return;
    IomRow& r = T.IomTable[size_t(row)];
    r.IomOwner = 0;
    r.IomKind = 0;
    r.IomIndex = 0;
    r.IomClass = 0;
    r.IomFunction = 0;
    r.IomSeqNr = 0;
    r.IomOnValue = 0;
}

void compactIomTable()
{
    std::vector<IomRow> kept(1);
    const int last = std::min<int>(T.IomCount, int(T.IomTable.size()) - 1);
    for (int r = 1; r <= last; ++r)
        if (T.IomTable[size_t(r)].IomOwner > 0)
            kept.push_back(T.IomTable[size_t(r)]);
    kept.emplace_back();
    T.IomCount = int16_t(kept.size() - 1);
    T.IomTable = std::move(kept);
}

std::vector<int> iomRowsOf(int owner)
{
    std::vector<int> rows;
    if (owner == 0)
        return rows;
    const int last = std::min<int>(T.IomCount, int(T.IomTable.size()) - 1);
    for (int r = 0; r <= last; ++r) {
        const IomRow& row = T.IomTable[size_t(r)];
        if (row.IomOwner == owner && iomIndexInRange(row.IomKind, row.IomIndex))
            rows.push_back(r);
    }
    return rows;
}

IomPointRows iomPointRowsOf(int owner)
{
    IomPointRows m;
    for (int r : iomRowsOf(owner)) {
        const IomRow& row = T.IomTable[size_t(r)];
        const size_t i = size_t(row.IomIndex);
        switch (row.IomKind) {
        case IomSwitch:
        case IomSwitchAndLed:
            m.Switch[i] = int16_t(r);
            break;
        case IomAnalogue:
            m.Analogue[i] = int16_t(r);
            break;
        case IomLed:
            m.Output[i] = int16_t(r);
            break;
        default:
            break;
        }
    }
    return m;
}
