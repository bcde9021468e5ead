#pragma once
// Common start for the function editor, list and test tool tests: empty tables with the
// built-in names, no run, a fake X-Plane with the link pointed at it, and a fresh
// temporary directory as the current directory for the list files.

#include "simlink/SimlinkFixture.h"

#include "config/Constants.h"
#include "config/Tables.h"
#include "gaugebus/RunTables.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class FunctionsFixture : public SimlinkFixture {
protected:
    void SetUp() override
    {
        SimlinkFixture::SetUp();
        resetRunTables();
        InitConstants();
        previousDir_ = QDir::currentPath();
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        ASSERT_TRUE(QDir::setCurrent(dir_->path()));
    }

    void TearDown() override
    {
        Forms::destroyAll();
        resetRunTables();
        QDir::setCurrent(previousDir_);
        dir_.reset();
        SimlinkFixture::TearDown();
    }

    static void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A defined function with pre-add 0, multiplier 1 and divisor 1.
    static FunctionEntry& define(int fn, const QString& shortName, int dataType = 4, int kind = 4, int category = 1)
    {
        FunctionEntry& f = T.FunctionTable[fn];
        f.FunctionShortName = shortName;
        f.FunctionNumber = int16_t(fn);
        f.FunctionDataType = uint8_t(dataType);
        f.FunctionKind = uint8_t(kind);
        f.FunctionClass = uint8_t(category);
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        return f;
    }

private:
    QString previousDir_;
    std::unique_ptr<QTemporaryDir> dir_;
};

template <class W>
W* child(QObject* parent, const char* name)
{
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
