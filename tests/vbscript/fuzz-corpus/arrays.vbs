' Fixed, dynamic and multi-dimensional arrays; ReDim Preserve; For Each.
Dim a(3)
Echo UBound(a), LBound(a)
a(0) = "x" : a(3) = "y"
Echo a(0) & a(3), IsEmpty(a(1)), IsArray(a), TypeName(a)
Dim m(2, 3)
m(1, 2) = 7
Echo UBound(m, 1), UBound(m, 2), m(1, 2), IsEmpty(m(2, 3))
Dim d()
ReDim d(2)
d(0) = 1 : d(1) = 2 : d(2) = 3
ReDim Preserve d(4)
Echo UBound(d), d(0) + d(1) + d(2), IsEmpty(d(4))
ReDim d(1)
Echo UBound(d), IsEmpty(d(0))
Dim grid
ReDim grid(1, 1)
grid(1, 1) = "corner"
ReDim Preserve grid(1, 3)
Echo grid(1, 1), UBound(grid, 2)
Dim v : v = Array(10, 20, 30)
Dim x, total : total = 0
For Each x In v : total = total + x : Next
Echo total, UBound(v)
Dim b : b = v : b(0) = 99
Echo v(0), b(0)
Echo Join(Split("a,b,c", ","), "-"), UBound(Split("")), UBound(Array())
Dim parts : parts = Split("one two  three")
Echo UBound(parts), "[" & parts(2) & "]"
Sub Fill(arr) : arr(0) = "filled" : End Sub
Fill d
Echo d(0)
Function MakeList(n)
  Dim r(), i
  ReDim r(n - 1)
  For i = 0 To n - 1 : r(i) = i * i : Next
  MakeList = r
End Function
Echo Join(MakeList(5), ",")
Erase a
Echo IsEmpty(a(0))
On Error Resume Next
Erase d
x = UBound(d)
Echo Err.Number
