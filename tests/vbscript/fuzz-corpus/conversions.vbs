' Conversion and type-test functions.
Echo CInt(2.5), CInt(3.5), CInt(-2.5), CLng("12"), CDbl("1.5") * 2, CInt("&H10"), CByte(255)
Echo CStr(True), CStr(1.5), CBool("true"), CBool(0), CBool(5), CStr(Empty) = ""
Echo TypeName(CInt(1)), TypeName(CLng(1)), TypeName(CDbl(1)), TypeName(CStr(1)), TypeName(CBool(1)), TypeName(CByte(1)), TypeName(CCur(1)), TypeName(CSng(1)), TypeName(CDate(1))
Echo VarType(1), VarType("a"), VarType(Null), VarType(Empty), VarType(Array(1)), VarType(True), VarType(1.5)
Echo IsNumeric("12.5"), IsNumeric("abc"), IsNumeric(Empty), IsNumeric(Null), IsDate("1/2/2000"), IsDate("x")
Echo TypeName(Null), TypeName(Empty), TypeName(Nothing), TypeName(Array()), TypeName(Host)
Echo Fix(-2.7), Int(-2.7), Fix(2.7), Int(2.7), Round(2.5), Round(3.5), Round(2.567, 2), TypeName(Int(2))
Echo CCur(1.23456), CDbl("1e2"), CLng(" 42 ")
On Error Resume Next
Dim v
v = CInt(40000)
Echo Err.Number, Err.Description
Err.Clear
v = CLng(Null)
Echo Err.Number, Err.Description
Err.Clear
v = CDate("not a date")
Echo Err.Number
