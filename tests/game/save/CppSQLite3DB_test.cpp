/*
 * Exercises the SQLite wrapper on a small real database: opening, stepping through rows, typed
 * reads with defaults, error reports and quoting. The fixture makes table t with the rows a = 1
 * and b = null, and the tests build on those two rows. Failures arrive as exceptions, which thrown
 * turns into a pair of code and message that can be compared. The last test needs no database and
 * looks at the exception class alone.
 */
#include "game/save/CppSQLite3DB.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <string>

#include "game/save/CppSQLite3Buffer.h"
#include "game/save/CppSQLite3Exception.h"
#include "tests/support/GameTest.h"

namespace
{

class CppSQLite3DBTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        DB.open((Dir + "/wrapper.db").c_str());
        DB.execDML("create table t (name char(20), value int);");
        DB.execDML("insert into t values ('a', 1);");
        DB.execDML("insert into t values ('b', null);");
    }

    //! The exception a call throws; a failed expectation when it throws none.
    template <typename F> std::pair<int, std::string> thrown(F call)
    {
        try {
            call();
        } catch (const CppSQLite3Exception& e) {
            // The text goes into a std::string because the exception owns its message and is gone
            // once the handler ends.
            return {e.errorCode(), e.errorMessage()};
        }
        // ADD_FAILURE does not leave the function, so a pair that matches no expected error is
        // still returned.
        ADD_FAILURE() << "no exception";
        return {0, ""};
    }

    CppSQLite3DB DB;
};

} // namespace

TEST_F(CppSQLite3DBTest, QueriesWalkTheirRowsAndReadNullsAsDefaults)
{
    CppSQLite3Query query = DB.execQuery("select name, value from t order by name;");
    ASSERT_FALSE(query.eof());
    EXPECT_STREQ(query.getStringField("name", "?"), "a");
    EXPECT_EQ(query.getIntField("value", -1), 1);
    query.nextRow();
    // The second row holds null, so the caller's default of -1 comes back; the type check that
    // follows shows it was a real null and not a stored -1.
    EXPECT_EQ(query.getIntField("value", -1), -1);
    EXPECT_EQ(query.fieldDataType(1), SQLITE_NULL);
    query.nextRow();
    EXPECT_TRUE(query.eof());
    query.finalize();
    // Finalizing twice must do no harm, but using the query afterwards must throw.
    query.finalize();
    EXPECT_EQ(thrown([&] { query.eof(); }).second,
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

TEST_F(CppSQLite3DBTest, ASelectMatchingNothingIsAtItsEndAtOnce)
{
    CppSQLite3Query query = DB.execQuery("select * from t where name = 'zz';");
    EXPECT_TRUE(query.eof());
    // The column count comes from the statement and not from a row, so it is 2 even with no row
    // found.
    EXPECT_EQ(query.numFields(), 2);
}

TEST_F(CppSQLite3DBTest, FailuresThrowTheirCodeAndNamedMessage)
{
    // One column is selected, so index 1 is the first one past the end.
    CppSQLite3Query query = DB.execQuery("select name from t;");
    struct Case
    {
        std::function<void()> Call;
        int Code;
        std::string Message;
    } cases[] = {
        {[&] { query.fieldDataType(-1); }, 1000,
         "CPPSQLITE_ERROR[1000]: Invalid field index requested"},
        {[&] { query.fieldValue(1); }, 1000,
         "CPPSQLITE_ERROR[1000]: Invalid field index requested"},
        {[&] { query.getIntField("nope", 0); }, 1000,
         "CPPSQLITE_ERROR[1000]: Invalid field name requested"},
        {[&] { DB.execScalar("select * from t where 0;"); }, 1000,
         "CPPSQLITE_ERROR[1000]: Invalid scalar query"},
        {[&] { DB.execQuery("selec nonsense;"); }, 1, "SQLITE_ERROR[1]: "},
        {[&] {
             CppSQLite3DB closed;
             closed.execDML("select 1;");
         },
         1000, "CPPSQLITE_ERROR[1000]: Database not open"},
    };
    for (const Case& c : cases) {
        const auto got = thrown(c.Call);
        EXPECT_EQ(got.first, c.Code) << c.Message;
        EXPECT_EQ(got.second, c.Message);
    }
    // execDML carries SQLite's own text after the code, while the execQuery case above ends at the
    // colon.
    const auto syntax = thrown([&] { DB.execDML("insert into nowhere values (1);"); });
    EXPECT_EQ(syntax.first, 1);
    EXPECT_EQ(syntax.second, "SQLITE_ERROR[1]: no such table: nowhere");
}

TEST_F(CppSQLite3DBTest, TextHoldingASecondStatementIsRefusedWhole)
{
    // The first statement is valid by itself, yet the count stays 2: the text has to be refused
    // before any of it runs, not after the delete.
    const auto got = thrown([&] { DB.execDML("delete from t where name = 'a'; drop table t;"); });
    EXPECT_EQ(got.second, "CPPSQLITE_ERROR[1000]: Only one statement at a time");
    EXPECT_EQ(DB.execScalar("select count(*) from t;"), 2);
    // Trailing blanks and comments are no statement.
    EXPECT_EQ(DB.execDML("update t set value = 5 where name = 'a';  -- done\n"), 1);
    EXPECT_EQ(DB.execScalar("select value from t where name = 'a';"), 5);
}

TEST_F(CppSQLite3DBTest, NoOtherDatabaseCanBeAttached)
{
    const auto got =
        thrown([&] { DB.execDML(("attach database '" + Dir + "/other.db' as other;").c_str()); });
    EXPECT_EQ(got.first, SQLITE_ERROR);
}

TEST_F(CppSQLite3DBTest, TableExistsBindsTheName)
{
    EXPECT_TRUE(DB.tableExists("t"));
    EXPECT_FALSE(DB.tableExists("absent"));
    // Pasted into the query's text, this name would make the condition true for other rows and the
    // answer yes. Bound as a value it is just a name no table has.
    EXPECT_FALSE(DB.tableExists("t' or '1'='1"));
    EXPECT_FALSE(DB.tableExists(std::string(300, 'x').c_str()));
}

TEST_F(CppSQLite3DBTest, BufferQuotesTextsAndIdentifiers)
{
    CppSQLite3Buffer sql;
    // %Q adds the outer quotes, doubles the inner ones and turns a null pointer into a bare NULL.
    // %w doubles double quotes but adds none around the text, so the format supplies them.
    EXPECT_STREQ(sql.format("%Q %Q \"%w\"", "it's", nullptr, "a\"b"), "'it''s' NULL \"a\"\"b\"");
    DB.execDML(sql.format("insert into t values (%Q, 7);", "O'Brien"));
    EXPECT_EQ(DB.execScalar(sql.format("select value from t where name = %Q;", "O'Brien")), 7);
}

TEST(CppSQLite3Exception, CopiesOwnTheirMessage)
{
    CppSQLite3Exception* first = new CppSQLite3Exception(5, "locked");
    CppSQLite3Exception copy(*first);
    // Deleting the original first shows that the copy does not point into its buffer.
    delete first;
    EXPECT_STREQ(copy.errorMessage(), "SQLITE_BUSY[5]: locked");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(26), "UNKNOWN_ERROR");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(-1), "UNKNOWN_ERROR");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(25), "SQLITE_RANGE");
    EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(101), "SQLITE_DONE");
}
