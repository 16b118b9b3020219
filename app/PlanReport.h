#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>

namespace corvane::core {
class Form1Core;
class View;
} // namespace corvane::core

namespace corvane::cli {

/// The plan and what the window shows of it, as one JSON object. Numbers read back as exactly the
/// stored values (32-bit float fields as the same float); enumerations are their numbers.
nlohmann::ordered_json PlanJson(const core::Form1Core& form, const core::View& view);

/// The used tracks as a table, then the result figures as the window shows them.
void PrintPlanTable(std::ostream& out, const core::Form1Core& form, const core::View& view);

} // namespace corvane::cli
