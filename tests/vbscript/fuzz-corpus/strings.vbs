' String functions.
Echo Len("hello"), Left("hello", 2), Right("hello", 3), Mid("hello", 2, 3), Mid("hello", 3), "[" & Mid("hi", 5) & "]"
Echo InStr("hello", "l"), InStr(4, "hello", "l"), InStr("hello", "z"), InStrRev("hello", "l"), InStr(1, "HeLLo", "ll", 1)
Echo UCase("abc"), LCase("ABC"), "[" & Trim("  x  ") & "]", "[" & LTrim(" x ") & "]", "[" & RTrim(" x ") & "]"
Echo Replace("a-b-c", "-", "+"), Replace("aXbxc", "x", "_", 1, -1, 1), Replace("aaaa", "a", "b", 2, 2)
Echo StrComp("a", "B"), StrComp("a", "B", 1), StrComp("b", "b"), StrReverse("abc")
Echo Space(3) & "|", String(3, "*"), String(2, 65)
Echo Asc("A"), Chr(66), AscW("€"), Asc(Chr(128)), ChrW(65)
Echo Hex(255), Hex(-1), Hex(CLng(-1)), Oct(8), Hex(65536)
Echo Join(Filter(Array("apple", "banana", "cherry"), "an"), ","), Join(Filter(Array("apple", "banana"), "an", False), ",")
Echo FormatNumber(1234.5), FormatNumber(-0.26, 1), FormatPercent(0.25), FormatCurrency(-1234.5)
Echo IsNull(Len(Null)), IsNull(Left(Null, 1)), IsNull(UCase(Null))
Echo Len(12345), Len(vbCrLf), Asc(vbTab), Len(vbNullString)
