' Late binding to the host's named item, its global members and objects.
Host.Value = 5
Echo Host.Value, Value
Value = "seven"
Echo Host.Value, host.value, HOST.VALUE
Host.Item("PC") = 1
Host.Item("PC") = Host.Item("PC") + 1
Echo Host.Item("PC")
Item("k") = "v"
Echo Item("k")
Dim c : Set c = Host.Child
Echo IsObject(c), Host.IsSelf(c), TypeName(c), Host.IsSelf(1)
Dim t : t = Host
Echo t, Host & "!", c.Child.Child.Value
With Host.Child
  .Value = 3
End With
Echo Host.Value
Set c = Nothing
Echo c Is Nothing, IsObject(c)
Dim before : before = Count
Echo Count - before
Host.Echo "called", "as", "method"
Call Host.Echo("with", "call")
Echo
