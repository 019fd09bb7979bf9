' Precedence, arithmetic, logical and comparison operators.
Echo 1 + 2 * 3, (1 + 2) * 3, 2 ^ 3 ^ 2, -2 ^ 2, 2 ^ -1
Echo 7 \ 2, 7 Mod 3, -7 \ 2, -7 Mod 3, 7 / 2, 10 / 4 * 2
Echo 2 * 3 \ 4, 10 \ 3 * 2, 5 Mod 3 + 1, 1 + 2 & 3 + 4, "a" & 1 + 1
Echo True, False, True = -1, CInt(True), Not True, Not 0, Not 5
Echo True And False, True Or False, True Xor True, 12 And 10, 12 Or 10, 12 Xor 10
Echo True Eqv False, False Imp True, True Imp False, 1 < 2 And 2 < 3, Not 1 = 2
Echo 3 = 3, 3 <> 4, 2 <= 2, 3 >= 4, "a" < "b", "B" < "a"
Echo 32767 + 1, TypeName(32767 + 1), 2147483647 + 1, TypeName(2147483647 + 1)
Echo TypeName(1), TypeName(100000), TypeName(1.5), TypeName("s"), TypeName(2 * 3), TypeName(7 / 7)
Echo &HFF, &H10, &O17, &HFFFF, 1E3, 1.5E-3, .5
Dim o1, o2
Set o1 = Host.Child
Set o2 = Host
Echo o1 Is o2, o1 Is Nothing, Nothing Is Nothing, Not o1 Is Nothing
