// The result list's column manager, which the search results page
// implements and the query calls to add the columns of its streams.
#pragma once

#include <memory>
#include <vector>

class CStreamSearchCriteria;

using StreamCriteriaList = std::vector<std::unique_ptr<CStreamSearchCriteria>>;

class IResultColumnManager
{
public:
    virtual ~IResultColumnManager() = default;
    virtual bool AddStreamColumns(const StreamCriteriaList& criteria, std::vector<int>& ids) = 0;
};
