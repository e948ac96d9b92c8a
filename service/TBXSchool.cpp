/*
 * Binds a school's JSON keys to its members under the same names; the schema is built on the first
 * call and shared by all records.
 */
#include "TBXSchool.h"

const TBXJSONSchema &TBXSchool::staticSchema()
{
    static const TBXJSONSchema schema
        = TBXJSONSchema()
              .field("schoolid", &TBXSchool::m_schoolid, TBXFieldOption::Index)
              .field("name", &TBXSchool::m_name)
              .field("place", &TBXSchool::m_place)
              .field("residence", &TBXSchool::m_residence)
              .field("country", &TBXSchool::m_country)
              .field("url", &TBXSchool::m_url);
    return schema;
}
