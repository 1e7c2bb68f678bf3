#include "SampleReport.h"

namespace densimo::history {

SampleReport MakeReport(const SampleInput&, const SampleOutcome&, const ReportContext&)
{
    return {};
}

std::string ReportNumber()
{
    return {};
}

std::vector<Record> SampleRecords(const SampleReport&, const SampleOutcome&)
{
    return {};
}

std::optional<SampleReport> ReportFromRecord(const Record&)
{
    return std::nullopt;
}

std::string ReportHtml(std::span<const SampleReport>)
{
    return {};
}

ReportLayout LayoutReport(const SampleReport&, int, int)
{
    return {};
}

std::string ReportClipboard(const SampleReport&)
{
    return {};
}

}  // namespace densimo::history
