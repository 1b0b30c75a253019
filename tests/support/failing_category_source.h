#pragma once
// A category source for tests whose reads fail where a run's reads may fail
// (a table busy, renamed or changed): the grouped read of the run always,
// and the reads of the rows with the keys given. Installed around the real
// source for the lifetime of a ScopedFailingCategoryReads.
#include "platform/db/db_error.h"
#include "query/category_costs.h"

#include <memory>
#include <set>
#include <string>

namespace kelvora::test {

class FailingCategorySource : public query::CategorySource {
public:
    FailingCategorySource(std::unique_ptr<query::CategorySource> real, std::set<std::string> failingKeys)
        : real_(std::move(real)), failing_(std::move(failingKeys)) {}
    db::Recordset readRun() override { throw db::DbError("database is locked"); }
    db::Recordset readRow(const db::Value& key) override
    {
        if (failing_.count(key.toText())) throw db::DbError("ambiguous column name: KIND");
        return real_->readRow(key);
    }

private:
    std::unique_ptr<query::CategorySource> real_;
    std::set<std::string> failing_;
};

class ScopedFailingCategoryReads {
public:
    explicit ScopedFailingCategoryReads(std::set<std::string> failingKeys)
    {
        query::setCategorySourceWrapper([failingKeys](std::unique_ptr<query::CategorySource> real) {
            return std::make_unique<FailingCategorySource>(std::move(real), failingKeys);
        });
    }
    ~ScopedFailingCategoryReads() { query::setCategorySourceWrapper({}); }
    ScopedFailingCategoryReads(const ScopedFailingCategoryReads&) = delete;
    ScopedFailingCategoryReads& operator=(const ScopedFailingCategoryReads&) = delete;
};

}  // namespace kelvora::test
