#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh temporary directory as the current directory for each test.
class TempDirFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = QDir::currentPath();
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        ASSERT_TRUE(QDir::setCurrent(dir_->path()));
    }

    void TearDown() override
    {
        QDir::setCurrent(previous_);
        dir_.reset();
    }

    QString tempPath() const { return dir_->path(); }
    QString filePath(const QString& name) const { return dir_->filePath(name); }

private:
    QString previous_;
    std::unique_ptr<QTemporaryDir> dir_;
};
